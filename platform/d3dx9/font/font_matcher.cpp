// fontconfig lookup of a face by family name, weight and slant.
#include "font/font_matcher.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace driftglow::d3dx9 {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

}  // namespace

bool MatchFontFile(const char* faceName, UINT weight, bool italic, FontFile& file) {
    if (!FcInit()) {
        return false;
    }
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) {
        return false;
    }
    if (faceName != nullptr && faceName[0] != '\0') {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName));
    }
    // Listed after the requested family, so it only decides when that family is missing.
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    // Win32 weights are OpenType weights; 0 means "don't care", taken as normal.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight == 0 ? 400 : static_cast<int>(weight)));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        return false;
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch) {
        return false;
    }
    FcChar8* path = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
        return false;
    }
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) {
        index = 0;
    }
    file.path = reinterpret_cast<const char*>(path);
    file.faceIndex = index;
    return true;
}

}  // namespace driftglow::d3dx9
