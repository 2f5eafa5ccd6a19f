// GLSL source preparation for effect programs.
#include "effect/effect_glsl.h"

#include <string_view>

namespace driftglow::d3dx9 {

// Splits the source after its #version line, or at the start if it has none, and puts the macros
// and a #line between the two parts. GLSL wants #version ahead of everything but comments and
// white space, so the defines cannot simply go first.
std::string PrepareProgramSource(const EffectProgramDesc& program, const D3DXMACRO* defines) {
    const std::string_view source = program.source;
    // The text up to and including the #version line stays in front; the rest follows the
    // inserted lines.
    std::size_t split = 0;
    int linesBefore = 0;
    for (std::size_t start = 0; start < source.size();) {
        const std::size_t end = source.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? source.size() : end + 1;
        const std::string_view line = source.substr(start, next - start);
        ++linesBefore;
        if (const std::size_t first = line.find_first_not_of(" \t");
            first != std::string_view::npos && line.substr(first, 8) == "#version") {
            split = next;
            break;
        }
        start = next;
    }
    // Without a #version line the loop has counted the whole source, yet nothing stays in front.
    if (split == 0) {
        linesBefore = 0;
    }
    std::string prepared(source.substr(0, split));
    if (!prepared.empty() && prepared.back() != '\n') {
        prepared += '\n';
    }
    for (const D3DXMACRO* macro = defines; macro != nullptr && macro->Name != nullptr; ++macro) {
        prepared += "#define ";
        prepared += macro->Name;
        if (macro->Definition != nullptr) {
            prepared += ' ';
            prepared += macro->Definition;
        }
        prepared += '\n';
    }
    prepared += "#line " + std::to_string(program.firstLine + linesBefore) + '\n';
    prepared += source.substr(split);
    return prepared;
}

}  // namespace driftglow::d3dx9
