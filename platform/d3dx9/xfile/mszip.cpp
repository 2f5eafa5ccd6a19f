// MSZIP inflate and deflate over zlib's raw deflate (window bits -15). The history of earlier
// blocks is handed over with inflateSetDictionary / deflateSetDictionary, which is how a block
// that refers back across its start is decoded.
#include "xfile/mszip.h"

#include "platform/d3dx9/d3dx9_errors.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace driftglow::d3dx9 {
namespace {

constexpr std::size_t kBlockHeaderSize = 4;  // uncompressed size, compressed size
constexpr BYTE kSignature[2] = {'C', 'K'};
constexpr std::size_t kHistorySize = 32768;

// Bytes are combined low byte first, so the result depends neither on the host's byte order nor on
// p being aligned.
WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD ReadDword(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}
void PutWord(std::vector<BYTE>& out, std::size_t at, std::size_t value) {
    out[at] = static_cast<BYTE>(value & 0xFF);
    out[at + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

// One raw-deflate stream object reused for every block; ended on every path out.
class Inflater {
public:
    // Negative window bits select raw deflate, without zlib header or trailer, which is what
    // follows the CK signature. ok_ also tells the destructor whether there is a stream to end.
    Inflater() { ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
    ~Inflater() {
        if (ok_) inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates one block into out[0, outSize), with history[0, historySize) as the dictionary.
    bool Block(const BYTE* in, std::size_t inSize, const BYTE* history, std::size_t historySize, BYTE* out,
               std::size_t outSize) {
        // The reset keeps the allocated state but forgets the last block, window included, so the
        // dictionary has to be supplied again after it.
        if (!ok_ || inflateReset(&stream_) != Z_OK) return false;
        if (historySize > 0 && inflateSetDictionary(&stream_, history, static_cast<uInt>(historySize)) != Z_OK) {
            return false;
        }
        stream_.next_in = const_cast<BYTE*>(in);
        stream_.avail_in = static_cast<uInt>(inSize);
        stream_.next_out = out;
        stream_.avail_out = static_cast<uInt>(outSize);
        // The whole input is on hand and the output space is exactly the declared size, so one
        // finishing call is enough. Output shorter than declared is refused on the next line.
        const int result = inflate(&stream_, Z_FINISH);
        if (stream_.avail_out != 0) return false;
        // A block normally ends its stream; one that stops at a flush point with every input byte
        // used and its full size produced is accepted too.
        return result == Z_STREAM_END || (result == Z_BUF_ERROR && stream_.avail_in == 0) ||
               (result == Z_OK && stream_.avail_in == 0);
    }

private:
    z_stream stream_{};
    bool ok_ = false;
};

class Deflater {
public:
    Deflater() {
        ok_ = deflateInit2(&stream_, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (ok_) deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Appends the compressed block (without its header) to out.
    bool Block(const BYTE* in, std::size_t inSize, const BYTE* history, std::size_t historySize,
               std::vector<BYTE>& out) {
        if (!ok_ || deflateReset(&stream_) != Z_OK) return false;
        // The dictionary has to go in after the reset and before the block's first deflate call.
        if (historySize > 0 && deflateSetDictionary(&stream_, history, static_cast<uInt>(historySize)) != Z_OK) {
            return false;
        }
        const std::size_t start = out.size();
        // deflateBound gives the worst case for this input, so a single Z_FINISH call has room to
        // end the stream; the unused tail is cut off below.
        const std::size_t bound = deflateBound(&stream_, static_cast<uLong>(inSize)) + 16;
        out.resize(start + bound);
        stream_.next_in = const_cast<BYTE*>(in);
        stream_.avail_in = static_cast<uInt>(inSize);
        stream_.next_out = out.data() + start;
        stream_.avail_out = static_cast<uInt>(bound);
        const int result = deflate(&stream_, Z_FINISH);
        out.resize(start + (bound - stream_.avail_out));
        return result == Z_STREAM_END;
    }

private:
    z_stream stream_{};
    bool ok_ = false;
};

}  // namespace

HRESULT InflateMszip(const BYTE* data, std::size_t size, std::vector<BYTE>& body) {
    body.clear();
    if (data == nullptr || size < 4) return D3DXERR_INVALIDDATA;
    const DWORD total = ReadDword(data);
    if (total < kXFileHeaderSize) return D3DXERR_INVALIDDATA;
    const std::size_t expected = total - kXFileHeaderSize;

    Inflater inflater;
    std::size_t at = 4;
    while (body.size() < expected) {
        // at starts at 4 with size at least 4, and a block moves it on by no more than was checked
        // to remain, so size - at cannot wrap. Header and signature together need 6 bytes.
        if (size - at < kBlockHeaderSize + sizeof kSignature) break;
        const std::size_t blockSize = ReadWord(data + at);
        const std::size_t packedSize = ReadWord(data + at + 2);
        at += kBlockHeaderSize;
        // The size tests come before the signature compare, which reads two bytes at data + at and
        // relies on packedSize being above 2 and within the input. A block may not claim more than
        // the body still lacks.
        if (blockSize == 0 || blockSize > kMszipMaxBlockSize || blockSize > expected - body.size() ||
            packedSize <= sizeof kSignature || packedSize > size - at ||
            !std::equal(kSignature, kSignature + 2, data + at)) {
            break;
        }
        const std::size_t start = body.size();
        // With full 32768-byte blocks, the third starts at 65536 and sees bytes 32768 to 65535;
        // the first starts at 0 and has no history.
        const std::size_t historySize = std::min(start, kHistorySize);
        // Growing comes before the pointers are taken, since resize may move the buffer. History
        // and output then lie side by side in body.
        body.resize(start + blockSize);
        if (!inflater.Block(data + at + 2, packedSize - 2, body.data() + start - historySize, historySize,
                            body.data() + start, blockSize)) {
            break;
        }
        at += packedSize;
    }
    if (body.size() != expected) {
        body.clear();
        return D3DXERR_INVALIDDATA;
    }
    return S_OK;
}

std::vector<BYTE> DeflateMszip(const BYTE* body, std::size_t size, std::size_t blockSize) {
    // The lower limit keeps the loop below advancing when 0 is passed; the upper one keeps length
    // within its 16-bit field.
    blockSize = std::clamp<std::size_t>(blockSize, 1, kMszipMaxBlockSize);
    const std::uint64_t total = static_cast<std::uint64_t>(size) + kXFileHeaderSize;
    std::vector<BYTE> out(4);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>((total >> (8 * i)) & 0xFF);

    Deflater deflater;
    for (std::size_t start = 0; start < size; start += blockSize) {
        const std::size_t length = std::min(blockSize, size - start);
        const std::size_t historySize = std::min(start, kHistorySize);
        // The header's place is kept as an index because out may reallocate while the block is
        // compressed; both sizes are filled in afterwards.
        const std::size_t header = out.size();
        out.resize(header + kBlockHeaderSize);
        out.insert(out.end(), kSignature, kSignature + 2);
        if (!deflater.Block(body + start, length, body + start - historySize, historySize, out)) {
            // An empty vector marks failure. Success returns at least the four total bytes, which
            // hold 16 for an empty body.
            return {};
        }
        PutWord(out, header, length);
        // Counts the signature but not the header: 100 bytes of deflate data are stored as 102.
        PutWord(out, header + 2, out.size() - header - kBlockHeaderSize);
    }
    return out;
}

}  // namespace driftglow::d3dx9
