// PNG and .ico encoders for the icon generator.
#include "tools/icons/icon_files.h"

#include <png.h>

namespace driftglow::icons {
namespace {

// Turns pixels into PNG streams and PNG streams into an .ico, all in memory. EncodePng hands
// libpng a vector as its output pointer, and libpng calls back here with each piece of the stream
// to append. EncodeIco copies finished PNGs unchanged behind a directory whose numbers are written
// byte by byte, so the result does not depend on the host's byte order.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Image& image, std::string& error) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is also null when png is, so one test covers both failures; the destroy call accepts a
    // null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng could not start";
        return {};
    }
    // libpng reports an error by jumping back here with a nonzero result, so this must stand
    // before the calls that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng failed to encode the image";
        return {};
    }
    png_set_write_fn(png, &out, AppendToVector, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding, width * 4 bytes each.
    for (int row = 0; row < image.height; ++row)
        png_write_row(png, &image.rgba[static_cast<std::size_t>(row) * image.width * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> EncodeIco(const std::vector<std::vector<std::uint8_t>>& pngs, const std::vector<int>& sizes) {
    constexpr std::uint32_t kHeaderSize = 6, kEntrySize = 16;
    std::vector<std::uint8_t> out;
    PutLittleEndian(out, 0, 2);  // reserved
    PutLittleEndian(out, 1, 2);  // icon, not cursor
    PutLittleEndian(out, static_cast<std::uint32_t>(pngs.size()), 2);
    // Offsets count from the start of the file: with four images the first begins at 6 + 4 * 16 =
    // 70, and each later one follows its predecessor's last byte. The copying loop at the end must
    // keep the same order.
    auto offset = static_cast<std::uint32_t>(kHeaderSize + kEntrySize * pngs.size());
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        // The field is one byte, so 256 is stored as 0. sizes needs an entry for each PNG, at the
        // same index.
        const auto side = static_cast<std::uint32_t>(sizes[i] >= 256 ? 0 : sizes[i]);
        out.push_back(static_cast<std::uint8_t>(side));
        out.push_back(static_cast<std::uint8_t>(side));
        out.push_back(0);             // no palette
        out.push_back(0);             // reserved
        PutLittleEndian(out, 1, 2);   // colour planes
        PutLittleEndian(out, 32, 2);  // bits per pixel
        PutLittleEndian(out, static_cast<std::uint32_t>(pngs[i].size()), 4);
        PutLittleEndian(out, offset, 4);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
    return out;
}

}  // namespace driftglow::icons
