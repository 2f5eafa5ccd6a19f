// PNG output through libpng.
#include "platform/display/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace driftglow::display {
namespace {

// libpng reports errors by long jump, so this function holds nothing with a destructor.
bool WriteImage(png_structp png, png_infop info, FILE* file, const Frame& frame, png_byte* row) {
    // A libpng error in any call below returns here with a nonzero value, so this must come before
    // them; the caller frees the structs.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < frame.height; ++y) {
        // Rows are packed without padding; widening y first keeps the product from wrapping at 32
        // bits.
        const std::uint32_t* source = frame.pixels.data() + static_cast<std::size_t>(y) * frame.width;
        for (unsigned x = 0; x < frame.width; ++x) {
            // The casts keep the low byte of each shift: 0xFF204060 is written as 0x20, 0x40,
            // 0x60.
            row[x * 3 + 0] = static_cast<png_byte>(source[x] >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(source[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const Frame& frame, std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        // Reached with png null or only info missing; libpng accepts both.
        png_destroy_write_struct(&png, nullptr);
        error = "libpng cannot start";
        return false;
    }
    // The row buffer lives here, outside the function that a long jump leaves, so its destructor
    // still runs after an error.
    std::vector<png_byte> row(static_cast<std::size_t>(frame.width) * 3);
    const bool written = WriteImage(png, info, file.get(), frame, row.data());
    // Runs after success and failure alike, while the file is still open.
    png_destroy_write_struct(&png, &info);
    if (!written) error = "libpng failed writing " + path;
    return written;
}

}  // namespace driftglow::display
