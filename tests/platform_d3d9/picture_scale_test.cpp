// The CPU's scale of a presented picture: against the bilinear formula of a GL_LINEAR blit (pixel
// centres mapped into the source, clamped at the edges) computed exactly, on every SIMD target,
// and against llvmpipe's own glBlitFramebuffer, which it replaces, for sizes up and down, at whole
// and odd ratios, the aspect-kept placements of a 640x480 picture on common screens, and single
// rows, columns and pixels.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/egl_context.h"
#include "present/picture_scale.h"

namespace driftglow::d3d9 {
namespace {

struct ScaleCase {
    const char* name;
    unsigned sourceWidth, sourceHeight, width, height;
};

const ScaleCase kCases[] = {
    {"640x480 kept on 1920x1080", 640, 480, 1440, 1080},
    {"640x480 stretched to 1920x1080", 640, 480, 1920, 1080},
    {"640x480 kept on 1024x768", 640, 480, 1024, 768},
    {"640x480 kept on 1280x1024", 640, 480, 1280, 960},
    {"up at odd ratios", 37, 23, 101, 59},
    {"down at odd ratios", 101, 59, 37, 23},
    {"down to under a third", 90, 70, 26, 19},
    {"up across, down along", 50, 9, 13, 40},
    {"one pixel up", 1, 1, 17, 11},
    {"one row up", 29, 1, 71, 5},
    {"one column up", 1, 29, 5, 71},
    {"down to one pixel", 29, 17, 1, 1},
    {"same size", 33, 21, 33, 21},
    {"past whole vectors", 3, 2, 1441, 3},
};

// Every channel of every pixel unlike its neighbours, so that a sample taken at the wrong place
// or with the wrong weight shows.
std::vector<std::uint32_t> Noise(unsigned width, unsigned height) {
    std::vector<std::uint32_t> pixels(std::size_t{width} * height);
    std::uint32_t state = 0x9E3779B9u ^ (width * 7919u + height);
    for (std::uint32_t& pixel : pixels) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        pixel = state;
    }
    return pixels;
}

int ChannelOf(std::uint32_t pixel, int c) { return static_cast<int>((pixel >> (8 * c)) & 0xFFu); }

// Where output pixel i samples on an axis, as the blit's formula puts it, with the edge clamp.
struct Tap {
    unsigned first, second;
    double weight;
};
Tap TapAt(unsigned i, unsigned sources, unsigned outputs) {
    const double at = (i + 0.5) * sources / outputs - 0.5;
    const double below = std::floor(at);
    const auto clamp = [&](double p) { return static_cast<unsigned>(std::clamp(p, 0.0, sources - 1.0)); };
    return {clamp(below), clamp(below + 1), at - below};
}

// The exact bilinear value of channel c at output pixel (x, y), in 8-bit steps.
double Exact(const std::vector<std::uint32_t>& source, const ScaleCase& c, unsigned x, unsigned y, int channel) {
    const Tap across = TapAt(x, c.sourceWidth, c.width), along = TapAt(y, c.sourceHeight, c.height);
    const auto at = [&](unsigned column, unsigned row) {
        return ChannelOf(source[std::size_t{row} * c.sourceWidth + column], channel);
    };
    const double upper = at(across.first, along.first) * (1 - across.weight) + at(across.second, along.first) * across.weight;
    const double lower =
        at(across.first, along.second) * (1 - across.weight) + at(across.second, along.second) * across.weight;
    return upper * (1 - along.weight) + lower * along.weight;
}

// The output with guard words after it, which must stay as they are.
constexpr std::uint32_t kGuard = 0xDEADBEEFu;
constexpr std::size_t kGuardWords = 64;

std::vector<std::uint32_t> Scaled(PictureScaler& scaler, const std::vector<std::uint32_t>& source, const ScaleCase& c) {
    std::vector<std::uint32_t> out(std::size_t{c.width} * c.height + kGuardWords, kGuard);
    scaler.Scale(source.data(), c.sourceWidth, c.sourceHeight, out.data(), c.width, c.height);
    for (std::size_t i = out.size() - kGuardWords; i < out.size(); ++i) {
        EXPECT_EQ(out[i], kGuard) << "written " << i - (out.size() - kGuardWords) << " words past the end";
    }
    out.resize(out.size() - kGuardWords);
    return out;
}

// The CPU's channels are the exact value rounded, give or take the 1/128 steps it keeps between
// its two passes and its weights' 1/32768 steps.
constexpr double kFromExact = 0.53;

// Each case's source and its exact channels, worked out once for every target.
struct Expected {
    std::vector<std::uint32_t> source;
    std::vector<double> channels;
};

std::vector<Expected> ExpectedCases() {
    std::vector<Expected> all;
    for (const ScaleCase& c : kCases) {
        Expected& e = all.emplace_back();
        e.source = Noise(c.sourceWidth, c.sourceHeight);
        for (unsigned y = 0; y < c.height; ++y) {
            for (unsigned x = 0; x < c.width; ++x) {
                for (int channel = 0; channel < 4; ++channel) e.channels.push_back(Exact(e.source, c, x, y, channel));
            }
        }
    }
    return all;
}

// One scaler for the whole table, twice over, so that tables kept from another size show.
void CheckAgainstTheFormula(const std::vector<Expected>& expected) {
    PictureScaler scaler;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t k = 0; k < std::size(kCases); ++k) {
            const ScaleCase& c = kCases[k];
            SCOPED_TRACE(c.name);
            const std::vector<std::uint32_t> out = Scaled(scaler, expected[k].source, c);
            const std::vector<double>& exact = expected[k].channels;
            const auto apart = [&](std::size_t i) {
                return std::abs(ChannelOf(out[i / 4], static_cast<int>(i % 4)) - exact[i]);
            };
            std::size_t i = 0;
            while (i < exact.size() && apart(i) <= kFromExact) ++i;
            ASSERT_EQ(i, exact.size()) << "channel " << i % 4 << " at " << i / 4 % c.width << ", " << i / 4 / c.width
                                       << ": exact " << exact[i] << ", " << apart(i) << " apart";
        }
    }
}

TEST(PictureScale, MatchesTheBilinearFormulaOnEverySimdTarget) {
    const std::vector<Expected> expected = ExpectedCases();
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        SCOPED_TRACE(hwy::TargetName(target));
        hwy::SetSupportedTargetsForTest(target);
        CheckAgainstTheFormula(expected);
        hwy::SetSupportedTargetsForTest(0);
        if (HasFatalFailure()) return;
    }
}

TEST(PictureScale, EmptyPicturesWriteNothing) {
    const ScaleCase cases[] = {{"no source columns", 0, 4, 8, 8},
                               {"no source rows", 4, 0, 8, 8},
                               {"no output columns", 4, 4, 0, 8},
                               {"no output rows", 4, 4, 8, 0}};
    PictureScaler scaler;
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> source(16, 0xFF102030u);
        std::vector<std::uint32_t> out(kGuardWords, kGuard);
        scaler.Scale(c.sourceWidth == 0 || c.sourceHeight == 0 ? nullptr : source.data(), c.sourceWidth,
                     c.sourceHeight, out.data(), c.width, c.height);
        EXPECT_EQ(std::count(out.begin(), out.end(), kGuard), static_cast<std::ptrdiff_t>(kGuardWords));
    }
}

// llvmpipe's GL_LINEAR blit of the picture, the way the present scales a picture the renderer
// holds: a texture read through one framebuffer into a renderbuffer of the output's size.
std::vector<std::uint32_t> BlitOnGl(const std::vector<std::uint32_t>& source, const ScaleCase& c) {
    GLuint texture = 0, storage = 0, framebuffers[2] = {};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(c.sourceWidth), static_cast<GLsizei>(c.sourceHeight),
                 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, source.data());
    glGenRenderbuffers(1, &storage);
    glBindRenderbuffer(GL_RENDERBUFFER, storage);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(c.width), static_cast<GLsizei>(c.height));
    glGenFramebuffers(2, framebuffers);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, storage);
    glBlitFramebuffer(0, 0, static_cast<GLint>(c.sourceWidth), static_cast<GLint>(c.sourceHeight), 0, 0,
                      static_cast<GLint>(c.width), static_cast<GLint>(c.height), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    std::vector<std::uint32_t> out(std::size_t{c.width} * c.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
    glReadPixels(0, 0, static_cast<GLsizei>(c.width), static_cast<GLsizei>(c.height), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, framebuffers);
    glDeleteRenderbuffers(1, &storage);
    glDeleteTextures(1, &texture);
    return out;
}

// llvmpipe filters 8-bit texels with weights of its own precision; the two differ by at most a step.
constexpr int kFromGl = 1;

TEST(PictureScale, MatchesTheRenderersBlit) {
    std::string error;
    const std::unique_ptr<display::EglContext> context = display::EglContext::Create(error);
    ASSERT_NE(context, nullptr) << error;
    ASSERT_TRUE(context->MakeCurrent());
    PictureScaler scaler;
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> source = Noise(c.sourceWidth, c.sourceHeight);
        const std::vector<std::uint32_t> cpu = Scaled(scaler, source, c);
        const std::vector<std::uint32_t> gl = BlitOnGl(source, c);
        for (std::size_t i = 0; i < cpu.size(); ++i) {
            for (int channel = 0; channel < 4; ++channel) {
                const int apart = std::abs(ChannelOf(cpu[i], channel) - ChannelOf(gl[i], channel));
                ASSERT_LE(apart, kFromGl) << "channel " << channel << " at " << i % c.width << ", " << i / c.width;
            }
        }
    }
}

}  // namespace
}  // namespace driftglow::d3d9
