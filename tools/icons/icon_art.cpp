// Icon artwork: each picture is a stack of shapes evaluated at sample points in the unit square
// (x to the right, y downward) and composed back to front with premultiplied alpha.
#include "tools/icons/icon_art.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace driftglow::icons {
namespace {

// Computes an icon by supersampling: DrawIcon lays a 4 x 4 grid of sample points in each pixel,
// asks Shade for the colour at each point and averages the results. Shade picks the picture and
// stacks its shapes with Over; a shape returns a transparent colour where the point misses it.
// Positions and lengths are fractions of the icon's side, so the same formulas serve any size.
// Colours stay premultiplied until DrawIcon has summed a pixel, and only there become straight
// alpha.
constexpr float kPi = 3.14159265f;
constexpr int kSamplesPerAxis = 4;

// Premultiplied colour.
struct Colour {
    // All zeros is fully transparent and leaves the other layer unchanged in Over, so shapes
    // return {} for a miss.
    float r = 0, g = 0, b = 0, a = 0;
};

Colour Paint(float r, float g, float b, float a) { return {r * a, g * a, b * a, a}; }

// `top` over `bottom`.
Colour Over(const Colour& top, const Colour& bottom) {
    // The share of the lower layer that shows through. A snow speck of alpha 0.75 over opaque
    // water keeps 0.25 of the water, and the alpha comes to 0.75 + 0.25 = 1.
    const float keep = 1 - top.a;
    return {top.r + bottom.r * keep, top.g + bottom.g * keep, top.b + bottom.b * keep, top.a + bottom.a * keep};
}

float Mix(float from, float to, float t) { return from + (to - from) * t; }

bool InRoundedSquare(float x, float y, float margin, float radius) {
    // Measures how far the point lies outside an inner box, with 0 inside it, so one radius test
    // covers both the straight edges and the corners. With margin 0.03 and radius 0.17 the box
    // reaches 0.30 from the centre and the tile ends at 0.5 + 0.30 + 0.17 = 0.97. Margin plus
    // radius must not exceed 0.5.
    const float dx = std::max(std::abs(x - 0.5f) - (0.5f - margin - radius), 0.0f);
    const float dy = std::max(std::abs(y - 0.5f) - (0.5f - margin - radius), 0.0f);
    return dx * dx + dy * dy <= radius * radius;
}

// Distance from (x, y) to the segment (ax, ay)-(bx, by).
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    // Clamping makes points beyond an end measure to that end, which gives strokes round caps. The
    // two ends must differ, because the squared length is the divisor.
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * vx, y - ay - t * vy);
}

// Deep water: a tile lit from above, dark at the bottom.
Colour Water(float x, float y) {
    if (!InRoundedSquare(x, y, 0.03f, 0.17f)) return {};
    const float light = std::exp(-3.0f * ((x - 0.45f) * (x - 0.45f) + y * y));
    return Paint(Mix(0.01f, 0.05f, light), Mix(0.05f, 0.28f, light), Mix(0.16f, 0.52f, light), 1);
}

// Specks of marine snow at fixed places.
Colour Snow(float x, float y, float sizeScale) {
    static constexpr std::array<std::array<float, 3>, 9> kSpecks{{
        {0.16f, 0.22f, 0.020f},
        {0.83f, 0.17f, 0.016f},
        {0.74f, 0.42f, 0.022f},
        {0.22f, 0.64f, 0.018f},
        {0.88f, 0.70f, 0.020f},
        {0.12f, 0.85f, 0.016f},
        {0.63f, 0.86f, 0.018f},
        {0.40f, 0.12f, 0.014f},
        {0.52f, 0.60f, 0.016f},
    }};
    // All specks share one colour, so the first hit can return at once. The scale widens a speck
    // without moving it: radius 0.020 at scale 1.6 becomes 0.032.
    for (const auto& speck : kSpecks) {
        const float distance = std::hypot(x - speck[0], y - speck[1]);
        if (distance <= speck[2] * sizeScale) return Paint(0.80f, 0.90f, 1.0f, 0.75f);
    }
    return {};
}

// A jellyfish whose bell is centred at (cx, cy) with half-width w: a soft halo, trailing
// tentacles, and a glowing dome with a scalloped rim.
Colour Jellyfish(float x, float y, float cx, float cy, float w) {
    const float h = w * 0.82f;
    const float rimY = cy + h * 0.22f;
    // Bell coordinates: q is 1 on the ellipse with half-axes w and h, and v grows downward. The
    // rim lies at v = 0.22, so the dome is an ellipse cut a little below its centre.
    const float u = (x - cx) / w, v = (y - cy) / h;
    const float q = std::sqrt(u * u + v * v);

    Colour colour;
    // The halo is flat up to q = 0.85 and then decays. Below v = 0.6 a second decay dims it, so
    // the glow does not reach far down among the tentacles.
    const float halo = 0.45f * std::exp(-5.0f * std::max(q - 0.85f, 0.0f));
    colour = Over(Paint(0.55f, 0.85f, 1.0f, halo * (v < 0.6f ? 1.0f : std::exp(-4 * (v - 0.6f)))), colour);

    constexpr int kTentacles = 5;
    for (int i = 0; i < kTentacles; ++i) {
        const float x0 = cx + w * (-0.62f + 0.31f * static_cast<float>(i));
        // (i * 3) % 5 runs 0, 3, 1, 4, 2, so neighbours differ in length: 1.55, 1.19, 1.43, 1.07
        // and 1.31 times w.
        const float length = w * (1.55f - 0.12f * static_cast<float>((i * 3) % kTentacles));
        const float along = (y - rimY) / length;
        if (along < 0 || along > 1) continue;
        // The factor along pins each tentacle at the rim and lets it swing more towards the tip;
        // adding i shifts the phase so that they do not move in step.
        const float sway = w * 0.16f * along * std::sin(along * 2.6f * kPi + static_cast<float>(i));
        const float thickness = w * (0.10f - 0.06f * along);
        if (std::abs(x - x0 - sway) <= thickness * 0.5f)
            colour = Over(Paint(1.0f, 0.72f, 0.90f, 0.9f - 0.6f * along), colour);
    }

    // The cosine makes five full waves across the bell's width, moving the lower edge by up to
    // 0.05 h either way. The dome is composed after the tentacles so that it covers their roots.
    const float scallop = h * 0.05f * std::cos(u * 5.0f * kPi);
    if (q <= 1.0f && y <= rimY + scallop) {
        const float core = std::exp(-2.2f * ((u * u) + (v + 0.35f) * (v + 0.35f)));
        const float edge = std::clamp((q - 0.82f) / 0.18f, 0.0f, 1.0f);
        colour =
            Over(Paint(Mix(0.80f, 1.0f, core), Mix(0.42f, 0.92f, core) + 0.08f * edge, Mix(0.82f, 1.0f, core), 0.93f),
                 colour);
    }
    return colour;
}

// A question mark in white on a blue disc.
Colour Help(float x, float y) {
    const float disc = std::hypot(x - 0.5f, y - 0.5f);
    if (disc > 0.46f) return {};
    Colour colour = Paint(0.10f, Mix(0.45f, 0.22f, y), Mix(0.85f, 0.55f, y), 1);
    const float stroke = 0.055f;
    const float hookX = 0.5f, hookY = 0.38f, hookRadius = 0.13f;
    const float angle = std::atan2(y - hookY, x - hookX);  // y downward: -pi/2 is the top
    // The arc leaves a gap at the lower left, from 0.45 pi, just short of the bottom, to 0.95 pi,
    // just below the left side. The second angle test is needed because atan2 jumps from pi to -pi
    // at the left.
    const bool onHook = std::abs(std::hypot(x - hookX, y - hookY) - hookRadius) <= stroke &&
                        (angle <= 0.45f * kPi || angle >= 0.95f * kPi);
    // The stem starts exactly where the arc ends, at about (0.520, 0.508), so the two strokes
    // join.
    const float hookEndX = hookX + hookRadius * std::cos(0.45f * kPi);
    const float hookEndY = hookY + hookRadius * std::sin(0.45f * kPi);
    const bool onStem = SegmentDistance(x, y, hookEndX, hookEndY, 0.5f, 0.61f) <= stroke;
    const bool onDot = std::hypot(x - 0.5f, y - 0.75f) <= stroke * 1.2f;
    if (onHook || onStem || onDot) colour = Over(Paint(1, 1, 1, 1), colour);
    return colour;
}

Colour Shade(IconArt art, float x, float y) {
    switch (art) {
    case IconArt::Saver: return Over(Jellyfish(x, y, 0.5f, 0.36f, 0.25f), Over(Snow(x, y, 1.0f), Water(x, y)));
    case IconArt::JellyfishPage: return Jellyfish(x, y, 0.5f, 0.30f, 0.34f);
    case IconArt::SeaPage: {
        const float crest = 0.30f + 0.04f * std::sin(x * 2.0f * kPi * 1.5f);
        const Colour wave = std::abs(y - crest) <= 0.035f ? Paint(0.55f, 0.85f, 1.0f, 0.9f) : Colour{};
        // Water clips itself to the tile but the wave does not, so the wave needs this test to
        // stay off the transparent corners.
        const Colour water = InRoundedSquare(x, y, 0.03f, 0.17f) ? Over(wave, Water(x, y)) : Colour{};
        // Snow appears only below the crest, which drops the three specks at y 0.12, 0.17 and
        // 0.22.
        return Over(y > crest ? Snow(x, y, 1.6f) : Colour{}, water);
    }
    case IconArt::HelpPage: return Help(x, y);
    }
    return {};
}

std::uint8_t Byte(float value) {
    // Clamping comes first because a rounded 256 would wrap to 0 in the cast.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Image DrawIcon(IconArt art, int size) {
    Image image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    const float step = 1.0f / static_cast<float>(size * kSamplesPerAxis);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            Colour sum;
            for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
                for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
                    // The half step puts samples at the centres of their cells: at size 16 the
                    // first pixel is sampled at 1/128, 3/128, 5/128 and 7/128.
                    const float x = (static_cast<float>(column * kSamplesPerAxis + sx) + 0.5f) * step;
                    const float y = (static_cast<float>(row * kSamplesPerAxis + sy) + 0.5f) * step;
                    const Colour sample = Shade(art, x, y);
                    sum = {sum.r + sample.r, sum.g + sample.g, sum.b + sample.b, sum.a + sample.a};
                }
            }
            const float a = sum.a / (kSamplesPerAxis * kSamplesPerAxis);
            std::uint8_t* pixel = &image.rgba[(static_cast<std::size_t>(row) * size + column) * 4];
            // Colour is divided by the summed alpha, not by 16, so partly covered edge pixels do
            // not darken. Four opaque samples of red 0.8 give alpha 4 / 16 and red 3.2 / 4 = 0.8.
            // A pixel with no coverage becomes all zeros instead of dividing by zero.
            const float unpremultiply = sum.a > 0 ? 1.0f / sum.a : 0.0f;
            pixel[0] = Byte(sum.r * unpremultiply);
            pixel[1] = Byte(sum.g * unpremultiply);
            pixel[2] = Byte(sum.b * unpremultiply);
            pixel[3] = Byte(a);
        }
    }
    return image;
}

}  // namespace driftglow::icons
