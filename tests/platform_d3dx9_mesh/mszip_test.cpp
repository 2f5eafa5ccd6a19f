// MSZIP blocks: round trips over several blocks, history carried across block boundaries, and a
// table of damaged streams that must be refused.
#include "platform/d3dx9/d3dx9_errors.h"
#include "xfile/mszip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace driftglow::d3dx9 {
namespace {

using Bytes = std::vector<BYTE>;

// A body whose later parts repeat earlier ones from far back, so blocks refer across boundaries.
Bytes RepetitiveBody(std::size_t size) {
    // The noise comes from a fixed seed, so each call with the same size gives the same bytes.
    // From index 3000 on, alternate runs of 700 bytes copy what lies 2900 back: 3000 to 3499 copy
    // 100 to 599, 3500 to 4199 are noise, 4200 to 4899 copy 1300 to 1999. That distance is longer
    // than the 1000 and 2000 byte blocks used below, so there a copy's source lies in an earlier
    // block.
    Bytes body(size);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        if (i >= 3000 && (i / 700) % 2 == 0) {
            body[i] = body[i - 2900];
        } else {
            // The unsigned state wraps modulo 2^32. The top byte is taken because the low bits of
            // such a generator repeat after short periods.
            state = state * 1103515245u + 12345u;
            body[i] = static_cast<BYTE>(state >> 24);
        }
    }
    return body;
}

// One block header as read from the stream. packedSize counts the two signature bytes as well as
// the deflate data, while size is the length after inflating.
struct Block {
    std::size_t offset;  // of the block header in the stream
    WORD size;
    WORD packedSize;
};

// Walks the headers by their packed sizes, starting after the 4-byte total size. It checks nothing
// against the bytes present, so pass it only streams that DeflateMszip made.
std::vector<Block> Blocks(const Bytes& stream) {
    std::vector<Block> blocks;
    for (std::size_t at = 4; at + 4 <= stream.size();) {
        // Both fields are little-endian: bytes D0 07 give 0xD0 | 0x07 << 8 = 2000.
        Block block{at, static_cast<WORD>(stream[at] | (stream[at + 1] << 8)),
                    static_cast<WORD>(stream[at + 2] | (stream[at + 3] << 8))};
        blocks.push_back(block);
        at += 4 + block.packedSize;
    }
    return blocks;
}

TEST(MszipTest, RoundTripsBodiesOfManyBlocks) {
    // The sizes sit on both sides of the 32768-byte block limit. The rounded-up division below
    // expects 1 block for 32768, 2 for 32769 and 4 for 100000.
    for (std::size_t size : {1u, 100u, 32768u, 32769u, 100000u}) {
        const Bytes body = RepetitiveBody(size);
        const Bytes stream = DeflateMszip(body.data(), body.size());
        Bytes out;
        ASSERT_EQ(InflateMszip(stream.data(), stream.size(), out), S_OK) << size;
        EXPECT_EQ(out, body) << size;
        const auto blocks = Blocks(stream);
        EXPECT_EQ(blocks.size(), (size + 32767) / 32768) << size;
        for (const Block& block : blocks) {
            EXPECT_LE(block.size, 32768);
            EXPECT_EQ(stream[block.offset + 4], 'C');
            EXPECT_EQ(stream[block.offset + 5], 'K');
        }
    }
}

TEST(MszipTest, TotalSizeCountsTheFileHeader) {
    const Bytes body = RepetitiveBody(500);
    const Bytes stream = DeflateMszip(body.data(), body.size());
    const DWORD total = stream[0] | (stream[1] << 8) | (stream[2] << 16) | (stream[3] << 24);
    // 500 body bytes plus the 16 bytes of the X-file header, which the stream itself does not
    // contain.
    EXPECT_EQ(total, 516u);
}

// Small blocks: every later block must be inflated with the earlier output as its dictionary.
// Inflating them on their own fails, which shows the references really cross block boundaries.
TEST(MszipTest, LaterBlocksUseTheHistoryOfEarlierOnes) {
    const Bytes body = RepetitiveBody(20000);
    const Bytes stream = DeflateMszip(body.data(), body.size(), 1000);
    Bytes out;
    ASSERT_EQ(InflateMszip(stream.data(), stream.size(), out), S_OK);
    EXPECT_EQ(out, body);

    int needHistory = 0;
    for (const Block& block : Blocks(stream)) {
        z_stream z{};
        // Negative window bits select raw deflate, since the blocks carry no zlib header or
        // checksum.
        ASSERT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
        Bytes alone(block.size);
        // Skips the 4-byte header and the two signature bytes, which is also why 2 is taken off
        // the packed size.
        z.next_in = const_cast<BYTE*>(stream.data() + block.offset + 6);
        z.avail_in = block.packedSize - 2u;
        z.next_out = alone.data();
        z.avail_out = static_cast<uInt>(alone.size());
        const int result = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        // A reference to bytes before the block's start makes inflate report an error, so anything
        // but Z_STREAM_END marks a block that cannot stand alone.
        if (result != Z_STREAM_END) ++needHistory;
    }
    EXPECT_GT(needHistory, 5);
}

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
};

TEST(MszipTest, RefusesDamagedStreams) {
    const Bytes body = RepetitiveBody(5000);
    // 5000 bytes in blocks of 2000 give blocks of 2000, 2000 and 1000. Most cases damage the
    // middle one, so a good block has been passed before the fault is met.
    const Bytes good = DeflateMszip(body.data(), body.size(), 2000);
    ASSERT_EQ(Blocks(good).size(), 3u);
    const std::size_t second = Blocks(good)[1].offset;
    const Damage damages[] = {
        {"empty", [](Bytes& s) { s.clear(); }},
        {"only the total size", [](Bytes& s) { s.resize(4); }},
        {"cut inside a block", [](Bytes& s) { s.resize(s.size() - 10); }},
        {"cut after a block header", [&](Bytes& s) { s.resize(second + 4); }},
        {"total size too large", [](Bytes& s) { s[0] = static_cast<BYTE>(s[0] + 1); }},
        {"total size too small", [](Bytes& s) { s[0] = static_cast<BYTE>(s[0] - 1); }},
        {"total size below the header",
         [](Bytes& s) {
             // 15 is one less than the 16-byte file header that the total must include.
             s[0] = 15;
             s[1] = s[2] = s[3] = 0;
         }},
        {"total size huge", [](Bytes& s) { s[3] = 0xFF; }},
        {"wrong signature", [&](Bytes& s) { s[second + 4] = 'X'; }},
        {"block size zero", [&](Bytes& s) { s[second] = s[second + 1] = 0; }},
        {"block larger than 32 KiB",
         [&](Bytes& s) {
             // 0x8001 is 32769, one byte over the limit.
             s[second] = 0x01;
             s[second + 1] = 0x80;
         }},
        {"packed size beyond the end", [&](Bytes& s) { s[second + 2] = s[second + 3] = 0xFF; }},
        {"packed size without data",
         [&](Bytes& s) {
             // A packed size of 2 covers the signature alone and leaves no deflate data.
             s[second + 2] = 2;
             s[second + 3] = 0;
         }},
        {"block size larger than its data", [&](Bytes& s) { s[second] = static_cast<BYTE>(s[second] + 1); }},
        {"corrupt deflate data",
         [&](Bytes& s) {
             s[second + 6] ^= 0xFF;
             s[second + 7] ^= 0x5A;
         }},
        {"invalid block type", [&](Bytes& s) { s[second + 6] = 0x07; }},
    };
    for (const Damage& damage : damages) {
        Bytes stream = good;
        damage.apply(stream);
        // Filled beforehand, so the emptiness check below proves that a refusal clears the output.
        Bytes out = {1, 2, 3};
        EXPECT_EQ(InflateMszip(stream.data(), stream.size(), out), D3DXERR_INVALIDDATA) << damage.name;
        EXPECT_TRUE(out.empty()) << damage.name;
    }
}

}  // namespace
}  // namespace driftglow::d3dx9
