// The four icons are compiled in as .ico files whose entries are PNGs of the sizes their
// directory states, each showing a picture rather than nothing.
#include "platform/win32/resources.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

namespace {

std::uint32_t Little(const BYTE* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

TEST(IconResourcesTest, EachIconHoldsFourDecodablePngSizes) {
    for (WORD id : {133, 140, 141, 142}) {
        SCOPED_TRACE(id);
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCE(id), RT_GROUP_ICON);
        ASSERT_NE(found, nullptr);
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
        const DWORD size = SizeofResource(nullptr, found);
        ASSERT_GE(size, 6u);
        EXPECT_EQ(Little(bytes, 2), 0u);
        EXPECT_EQ(Little(bytes + 2, 2), 1u);
        const std::uint32_t count = Little(bytes + 4, 2);
        ASSERT_EQ(count, 4u);
        const std::uint32_t sides[] = {16, 24, 32, 48};
        for (std::uint32_t entry = 0; entry < count; ++entry) {
            const BYTE* e = bytes + 6 + 16 * entry;
            EXPECT_EQ(e[0], sides[entry]);
            EXPECT_EQ(e[1], sides[entry]);
            const std::uint32_t length = Little(e + 8, 4), offset = Little(e + 12, 4);
            ASSERT_LE(std::uint64_t{offset} + length, size);

            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes + offset, length)) << image.message;
            EXPECT_EQ(image.width, sides[entry]);
            EXPECT_EQ(image.height, sides[entry]);
            image.format = PNG_FORMAT_RGBA;
            std::vector<BYTE> pixels(PNG_IMAGE_SIZE(image));
            ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
            std::size_t opaque = 0;
            for (std::size_t i = 3; i < pixels.size(); i += 4) opaque += pixels[i] > 200;
            // Every icon covers a good part of its square, none all of it (the corners stay clear).
            EXPECT_GT(opaque, pixels.size() / 4 / 10);
            EXPECT_LT(opaque, pixels.size() / 4);
        }
    }
}

}  // namespace
