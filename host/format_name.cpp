// The table of named display formats.
#include "host/format_name.h"

#include <cstddef>

namespace driftglow::host {

namespace {

// clang-format off
#define DRIFTGLOW_NAMED_FORMATS(X)                                                              \
    X(UNKNOWN) X(R8G8B8) X(A8R8G8B8) X(X8R8G8B8) X(R5G6B5) X(X1R5G5B5) X(A1R5G5B5) X(A4R4G4B4) \
    X(R3G3B2) X(A8) X(A8R3G3B2) X(X4R4G4B4) X(A2B10G10R10) X(A8B8G8R8) X(X8B8G8R8) X(G16R16)   \
    X(A2R10G10B10) X(A16B16G16R16) X(A8P8) X(P8) X(L8) X(A8L8) X(A4L4) X(V8U8) X(L6V5U5)        \
    X(X8L8V8U8) X(Q8W8V8U8) X(V16U16) X(A2W10V10U10) X(D16_LOCKABLE) X(D32) X(D15S1) X(D24S8)   \
    X(D24X8) X(D24X4S4) X(D16) X(L16) X(VERTEXDATA) X(INDEX16) X(INDEX32) X(Q16W16V16U16)       \
    X(R16F) X(G16R16F) X(A16B16G16R16F) X(R32F) X(G32R32F) X(A32B32G32R32F) X(CxV8U8)           \
    X(MULTI2_ARGB8) X(DXT1) X(DXT2) X(YUY2) X(DXT3) X(DXT4) X(DXT5) X(UYVY)
// clang-format on

struct NamedFormat {
    D3DFORMAT format;
    const char* name;
};

// Value and text come from the same token, so a name cannot be paired with the wrong format: P8
// becomes D3DFMT_P8 and "D3DFMT_P8".
#define DRIFTGLOW_NAMED_FORMAT_ENTRY(name) {D3DFMT_##name, "D3DFMT_" #name},
constexpr NamedFormat kNamedFormats[] = {DRIFTGLOW_NAMED_FORMATS(DRIFTGLOW_NAMED_FORMAT_ENTRY)};
#undef DRIFTGLOW_NAMED_FORMAT_ENTRY

// Every name in the table starts with "D3DFMT_".
constexpr std::size_t kPrefixLength = 7;

}  // namespace

// Searches the table from the start and returns at the first match. D3DFMT_UNKNOWN is itself
// listed, so it gives "UNKNOWN" and not the fallback text.
const char* FormatName(D3DFORMAT format, bool keepPrefix) {
    for (const NamedFormat& entry : kNamedFormats) {
        if (entry.format != format) continue;
        // Skipping seven characters points into the same constant text, so "D3DFMT_X8R8G8B8" reads
        // "X8R8G8B8" without a copy, and the caller has nothing to free.
        return keepPrefix ? entry.name : entry.name + kPrefixLength;
    }
    return "Unknown format";
}

}  // namespace driftglow::host
