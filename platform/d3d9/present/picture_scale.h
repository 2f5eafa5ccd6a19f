// A picture in main memory scaled on the CPU as a GL_LINEAR glBlitFramebuffer scales it: each
// output pixel's centre mapped into the source, the four source pixels around it weighted
// bilinearly, edges clamped. A software renderer's frame then goes to the display's buffer in one
// pass instead of through the renderer and a read-back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace driftglow::d3d9 {

// Where each output pixel of one axis samples: between source pixels `first` and `second`,
// `weight` of the way to `second` in steps of 1/32768.
struct AxisSamples {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> second;
    std::vector<std::int16_t> weight;
};

// The samples of `outputs` pixels taken from `sources` pixels, as a blit from the whole source
// range to the whole output range places them.
AxisSamples SampleAxis(unsigned sources, unsigned outputs);

// Keeps its sample tables and row buffers from call to call while the sizes stay.
class PictureScaler {
public:
    // Pictures are 0xAARRGGBB words, rows of their width, top row first. Empty pictures are left
    // alone.
    void Scale(const std::uint32_t* source, unsigned sourceWidth, unsigned sourceHeight, std::uint32_t* out,
               unsigned width, unsigned height);

private:
    void Prepare(unsigned sourceWidth, unsigned sourceHeight, unsigned width, unsigned height);

    unsigned sourceWidth_ = 0, sourceHeight_ = 0, width_ = 0, height_ = 0;
    AxisSamples columns_;
    AxisSamples rows_;
    // The column weights repeated for each channel, padded to whole vectors.
    std::vector<std::int16_t> channelWeights_;
    std::size_t paddedPixels_ = 0;
    // Two source rows filtered across the output's columns, and which rows they hold.
    std::vector<std::int16_t> filtered_[2];
    std::int32_t filteredRow_[2] = {-1, -1};
};

}  // namespace driftglow::d3d9
