// Plane storage around the 2 MB line and at screen sizes: every byte of every block is its own
// (blocks alive together never share memory, and freeing one leaves the others whole), and a
// block from 2 MB on starts on a 2 MB boundary, where a huge page can hold it.
#include "platform/d3d9/plane_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Plane = std::vector<std::uint8_t, PlaneAllocator<std::uint8_t>>;

constexpr std::size_t kHugePage = std::size_t{2} << 20;

TEST(PlaneAllocator, BlocksAreWholeSeparateAndHugePagesAligned) {
    const std::size_t sizes[] = {
        1, 4096, kHugePage - 4, kHugePage, kHugePage + 4, 640 * 480 * 4, 1920 * 1080 * 4 + 12, 3840 * 2160 * 4};
    std::vector<Plane> planes;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        planes.emplace_back(sizes[i], static_cast<std::uint8_t>(i + 1));
        if (sizes[i] >= kHugePage) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(planes.back().data()) % kHugePage, 0u) << sizes[i];
        }
    }
    // Every other block freed; the rest keep their bytes, and new blocks take the freed room.
    for (std::size_t i = 0; i < planes.size(); i += 2) Plane().swap(planes[i]);
    for (std::size_t i = 0; i < planes.size(); i += 2) planes[i].assign(sizes[i], static_cast<std::uint8_t>(0x80 + i));
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const auto expected = static_cast<std::uint8_t>(i % 2 == 0 ? 0x80 + i : i + 1);
        EXPECT_EQ(planes[i].size(), sizes[i]);
        EXPECT_TRUE(std::all_of(planes[i].begin(), planes[i].end(), [&](std::uint8_t b) { return b == expected; }))
            << "block of " << sizes[i] << " bytes";
    }
}

}  // namespace
