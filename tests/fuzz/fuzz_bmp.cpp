// Fuzzes the BMP reader: any bytes must give S_OK with a picture of the stated size, or
// D3DXERR_INVALIDDATA, and never a crash or an out-of-bounds read.
#include "platform/d3dx9/d3dx9_errors.h"
#include "texture/bmp_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    driftglow::d3dx9::BmpImage image;
    const HRESULT result = driftglow::d3dx9::DecodeBmp(data, size, image);
    const bool consistent = result == S_OK
                                ? image.width > 0 && image.height > 0 &&
                                      image.pixels.size() == static_cast<std::size_t>(image.width) * image.height
                                : result == D3DXERR_INVALIDDATA && image.pixels.empty();
    if (!consistent) {
        std::abort();
    }
    return 0;
}
