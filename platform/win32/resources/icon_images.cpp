// Icon resources: the .ico directory and its PNG entries, decoded with libpng.
#include "resources/icon_images.h"

#include <png.h>

#include <bit>
#include <cstring>

#include "platform/win32/resources.h"

namespace driftglow::win32 {
namespace {

// Icon handles are tokens that carry their resource number.
constexpr ULONG_PTR kIconToken = 0x30000;

// Assembles an unsigned value from count bytes, lowest byte first, by walking from the last byte
// down: 0x34 0x12 gives 0x1234. Count must not exceed 4, the size of a DWORD.
DWORD ReadLittle(const BYTE* bytes, int count) {
    DWORD value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

std::vector<IconEntry> IconEntries(WORD id) {
    const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_GROUP_ICON);
    const auto* bytes = found ? static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found))) : nullptr;
    const DWORD total = found ? SizeofResource(nullptr, found) : 0;
    std::vector<IconEntry> entries;
    if (bytes == nullptr || total < 6) return entries;
    const DWORD count = ReadLittle(bytes + 4, 2);
    // An entry counts only if its 16 bytes fit completely: with a total of 38, entries 0 and 1 are
    // read (6 + 16 * 2 = 38) and a third is not, whatever the header claims.
    for (DWORD i = 0; i < count && 6u + 16u * (i + 1u) <= total; ++i) {
        const BYTE* entry = bytes + 6 + 16 * i;
        const DWORD length = ReadLittle(entry + 8, 4);
        const DWORD offset = ReadLittle(entry + 12, 4);
        // Comparing length with the space left avoids the sum offset + length, which could wrap
        // around in 32 bits and pass.
        if (offset > total || length > total - offset) continue;
        // The width is stored in one byte, so 0 stands for 256. The entry points into the
        // resource's memory and copies nothing.
        entries.push_back(IconEntry{entry[0] == 0 ? 256 : entry[0], bytes + offset, length});
    }
    return entries;
}

// Images that fail to decode are left out, so positions here need not match those in IconEntries.
std::vector<display::Frame> IconImages(WORD id) {
    std::vector<display::Frame> images;
    for (const IconEntry& entry : IconEntries(id)) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, entry.png, entry.length)) continue;
        // Byte order that makes each pixel one 0xAARRGGBB word on this machine.
        image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
        display::Frame frame;
        frame.width = image.width;
        frame.height = image.height;
        frame.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
        if (png_image_finish_read(&image, nullptr, frame.pixels.data(), 0, nullptr)) {
            images.push_back(std::move(frame));
        } else {
            png_image_free(&image);
        }
    }
    return images;
}

HICON IconHandle(WORD id) { return reinterpret_cast<HICON>(kIconToken | id); }

// The bits above the low 16 must equal the token: 0x30005 gives 5, while 0x40005 gives 0.
WORD IconResourceId(HICON icon) {
    const auto value = reinterpret_cast<ULONG_PTR>(icon);
    return (value & ~ULONG_PTR{0xFFFF}) == kIconToken ? static_cast<WORD>(value & 0xFFFF) : 0;
}

}  // namespace driftglow::win32
