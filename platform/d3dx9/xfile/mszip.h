// MSZIP, the block compression of "bzip" X files. After the 16-byte file header comes a 32-bit
// total size (the whole uncompressed file, header included), then blocks of: 16-bit uncompressed
// size, 16-bit compressed size counting the signature, the signature "CK" and a raw deflate
// stream. Each block's stream may refer back into the output of the blocks before it (up to
// 32 KiB), so blocks are inflated in order with that history as the dictionary.
//
// Both directions live here: the loader inflates, the asset generator and the tests deflate.
// Only zlib and the standard library are used, so the generator can build this file on its own.
#pragma once

#include "platform/win32/win_types.h"

#include <cstddef>
#include <vector>

namespace driftglow::d3dx9 {

constexpr std::size_t kXFileHeaderSize = 16;
constexpr std::size_t kMszipMaxBlockSize = 32768;

// Inflates what follows the 16-byte header (starting at the total size) into the uncompressed
// body, the bytes after the header. S_OK, or D3DXERR_INVALIDDATA for a truncated or corrupt
// stream, a size that does not add up, or a block larger than 32 KiB; body is then empty.
HRESULT InflateMszip(const BYTE* data, std::size_t size, std::vector<BYTE>& body);

// The inverse: total size and blocks for the given body, each block at most blockSize bytes of
// body (1 to 32768) and compressed with the previous blocks as history. Deterministic for a
// given zlib.
std::vector<BYTE> DeflateMszip(const BYTE* body, std::size_t size, std::size_t blockSize = kMszipMaxBlockSize);

}  // namespace driftglow::d3dx9
