// The pass and sampler states an effect file may name, with the words each accepts as its value.
// One table per state kind, so names, state ids and value words are kept in one place.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <optional>
#include <string_view>

namespace driftglow::d3dx9 {

// How a state's value is written in the file.
enum class StateValueKind { Bool, Blend, Cull, Filter, Address, Colour };

struct RenderStateName {
    std::string_view name;
    D3DRENDERSTATETYPE state;
    StateValueKind kind;
};

struct SamplerStateName {
    std::string_view name;
    D3DSAMPLERSTATETYPE state;
    StateValueKind kind;
};

// Names are matched without regard to letter case, as in the D3D effect language.
const RenderStateName* FindRenderState(std::string_view name);
const SamplerStateName* FindSamplerState(std::string_view name);

// The state value for a word ("true", "One", "Border", ...); none when the word does not fit the
// kind. Colours are numbers and are not read here.
std::optional<DWORD> StateValueFromWord(StateValueKind kind, std::string_view word);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace driftglow::d3dx9
