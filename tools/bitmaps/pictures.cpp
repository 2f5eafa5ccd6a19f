// Formulas of the seven pictures, all in unit coordinates so each reads as what it depicts.
#include "tools/bitmaps/pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace driftglow::bitmaps {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Stop {
    float at;
    std::uint32_t colour;
};

std::array<std::uint32_t, 256> Ramp(std::initializer_list<Stop> stops) {
    std::array<std::uint32_t, 256> palette{};
    const std::vector<Stop> s(stops);
    for (int i = 0; i < 256; ++i) {
        const float t = static_cast<float>(i) / 255;
        std::size_t k = 0;
        while (k + 2 < s.size() && t > s[k + 1].at) ++k;
        const float f = std::clamp((t - s[k].at) / (s[k + 1].at - s[k].at), 0.0f, 1.0f);
        std::uint32_t colour = 0;
        for (int shift : {16, 8, 0}) {
            const float a = static_cast<float>((s[k].colour >> shift) & 0xFF);
            const float b = static_cast<float>((s[k + 1].colour >> shift) & 0xFF);
            colour |= static_cast<std::uint32_t>(std::lround(a + (b - a) * f)) << shift;
        }
        palette[i] = colour;
    }
    return palette;
}

// Smooth value noise on a lattice of the given period, from an integer hash (deterministic).
float Hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float Noise(float x, float y) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = Hash(ix, iy) + (Hash(ix + 1, iy) - Hash(ix, iy)) * sx;
    const float bottom = Hash(ix, iy + 1) + (Hash(ix + 1, iy + 1) - Hash(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}
float Gauss(float d, float width) { return std::exp(-(d * d) / (width * width)); }

// Fills a picture from brightness(u, v) in [0, 1], u and v the pixel centre in [0, 1] with v
// growing downwards (texture space).
Picture Paint(std::string name, int width, int height, std::array<std::uint32_t, 256> palette,
              const std::function<float(float, float)>& brightness) {
    Picture picture{std::move(name), width, height, palette, {}};
    picture.indices.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const float b = std::clamp(brightness(u, v), 0.0f, 1.0f);
            picture.indices[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(std::lround(b * 255));
        }
    }
    return picture;
}

const auto kGrey = Ramp({{0, 0x000000}, {1, 0xFFFFFF}});

// A round glow: bright core, soft halo, black at the sprite's edge.
float StrandSprite(float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    if (r >= 1) return 0;
    const float fade = 1 - r * r;
    return (0.65f * Gauss(r, 0.22f) + 0.45f * Gauss(r, 0.6f)) * fade;
}

// The bell seen from above (the domes are mapped in plan view): pale jelly with radial canals,
// the ring canal at the margin, four horseshoe organs around the centre and a faint cell grain.
float Bell(float u, float v) {
    const float x = u - 0.5f, y = v - 0.5f;
    const float q = std::hypot(x, y) * 2;
    const float theta = std::atan2(y, x);
    float b = 0.34f + 0.12f * (1 - q) + 0.06f * (Noise(u * 24, v * 24) - 0.5f);
    const float canal = std::fmod(theta / (2 * kPi) * 16 + 16.5f, 1.0f) - 0.5f;
    const float mainCanal = std::fmod(theta / (2 * kPi) * 4 + 4.5f, 1.0f) - 0.5f;
    if (q > 0.22f) b += 0.25f * Gauss(canal, 0.05f) * std::min(1.0f, (q - 0.22f) * 8);
    if (q > 0.12f) b += 0.3f * Gauss(mainCanal, 0.03f);
    b += 0.45f * Gauss(q - 0.95f, 0.02f);
    const float organ = std::fmod(theta / (2 * kPi) * 4 + 4.375f, 1.0f) - 0.5f;
    b += 0.3f * Gauss(q - 0.2f, 0.05f) * Gauss(organ, 0.22f);
    return q > 1 ? 0.2f : b;
}

// The organs: frilled folds running along the piece (u) with bright gonad spots.
float Arm(float u, float v) {
    const float folds = 0.5f + 0.5f * std::sin(v * 2 * kPi * 6 + 2.5f * std::sin(u * 2 * kPi * 2));
    const float spots = Noise(u * 10, v * 20);
    return 0.3f + 0.35f * folds + 0.35f * spots * spots;
}

// The margin: an even glow with small bright sense organs along the band.
float Rim(float u, float v) {
    const float organ = std::fmod(v * 32, 1.0f) - 0.5f;
    return 0.72f + 0.2f * Gauss(organ, 0.08f) * Gauss(u - 0.5f, 0.25f) + 0.05f * (Noise(u * 8, v * 64) - 0.5f);
}

// Snow specks: a round soft flake, an elongated smudge and a clump of three small lumps.
float SnowRound(float u, float v) { return Gauss(std::hypot(u - 0.5f, v - 0.5f), 0.22f) * 0.95f; }
float SnowSmudge(float u, float v) {
    const float x = u - 0.5f, y = v - 0.5f;
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    return 0.9f * Gauss(std::hypot((x * c + y * s) / 1.0f, (y * c - x * s) / 0.4f), 0.2f);
}
float SnowClump(float u, float v) {
    const float lumps = 0.7f * Gauss(std::hypot(u - 0.42f, v - 0.45f), 0.12f) +
                        0.6f * Gauss(std::hypot(u - 0.6f, v - 0.52f), 0.1f) +
                        0.5f * Gauss(std::hypot(u - 0.47f, v - 0.64f), 0.09f);
    return std::min(lumps, 1.0f) * Gauss(std::hypot(u - 0.5f, v - 0.5f), 0.4f);
}

}  // namespace

std::vector<Picture> AllPictures() {
    return {
        Paint("strand.bmp", 128, 128, kGrey, StrandSprite),
        Paint("bell.bmp", 256, 256, Ramp({{0, 0x0A1E3C}, {0.5f, 0x5AAFD2}, {1, 0xF0FAFF}}), Bell),
        Paint("arm.bmp", 128, 256, Ramp({{0, 0x28103C}, {0.55f, 0xC86EB4}, {1, 0xFFE6D2}}), Arm),
        Paint("rim.bmp", 64, 512, Ramp({{0, 0x06283C}, {0.6f, 0x3CC8C8}, {1, 0xE6FFF5}}), Rim),
        Paint("snow0.bmp", 128, 128, kGrey, SnowRound),
        Paint("snow1.bmp", 128, 128, kGrey, SnowSmudge),
        Paint("snow2.bmp", 128, 128, kGrey, SnowClump),
    };
}

std::vector<std::uint8_t> EncodeBmp(const Picture& picture) {
    constexpr std::uint32_t kPixelOffset = 14 + 40 + 256 * 4;
    const auto pixelBytes = static_cast<std::uint32_t>(picture.indices.size());
    std::vector<std::uint8_t> out;
    const auto put16 = [&](std::uint32_t value) {
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
        out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    };
    const auto put32 = [&](std::uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    put32(kPixelOffset + pixelBytes);
    put32(0);
    put32(kPixelOffset);
    put32(40);
    put32(static_cast<std::uint32_t>(picture.width));
    put32(static_cast<std::uint32_t>(picture.height));  // positive: bottom row first
    put16(1);
    put16(8);
    put32(0);  // uncompressed
    put32(pixelBytes);
    put32(2835);  // 72 dpi
    put32(2835);
    put32(256);
    put32(0);
    for (std::uint32_t colour : picture.palette) put32(colour);  // blue, green, red, 0
    for (int y = picture.height - 1; y >= 0; --y) {
        const auto row = picture.indices.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
        out.insert(out.end(), row, row + picture.width);
    }
    return out;
}

}  // namespace driftglow::bitmaps
