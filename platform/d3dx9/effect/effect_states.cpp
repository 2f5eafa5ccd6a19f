// State name tables of the effect format.
#include "effect/effect_states.h"

namespace driftglow::d3dx9 {
namespace {

// Turns the state names and value words of effect text into Direct3D 9 ids and values by searching
// fixed tables. FindRenderState and FindSamplerState give the id of a name together with its value
// kind, and that kind tells StateValueFromWord which words to accept. Names and words are both
// compared through EqualsIgnoringCase. The tables are constants, so there is nothing to set up,
// and a returned entry pointer stays valid for the whole run.
constexpr RenderStateName kRenderStates[] = {
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE, StateValueKind::Bool},
    {"SrcBlend", D3DRS_SRCBLEND, StateValueKind::Blend},
    {"DestBlend", D3DRS_DESTBLEND, StateValueKind::Blend},
    {"CullMode", D3DRS_CULLMODE, StateValueKind::Cull},
    {"Lighting", D3DRS_LIGHTING, StateValueKind::Bool},
    {"ZEnable", D3DRS_ZENABLE, StateValueKind::Bool},
    {"ZWriteEnable", D3DRS_ZWRITEENABLE, StateValueKind::Bool},
};

constexpr SamplerStateName kSamplerStates[] = {
    {"MinFilter", D3DSAMP_MINFILTER, StateValueKind::Filter},
    {"MagFilter", D3DSAMP_MAGFILTER, StateValueKind::Filter},
    {"MipFilter", D3DSAMP_MIPFILTER, StateValueKind::Filter},
    {"AddressU", D3DSAMP_ADDRESSU, StateValueKind::Address},
    {"AddressV", D3DSAMP_ADDRESSV, StateValueKind::Address},
    {"AddressW", D3DSAMP_ADDRESSW, StateValueKind::Address},
    {"BorderColor", D3DSAMP_BORDERCOLOR, StateValueKind::Colour},
};

struct ValueWord {
    StateValueKind kind;
    std::string_view word;
    DWORD value;
};

// Words are unique within a kind but not across kinds: "None" is D3DCULL_NONE (1) for Cull and
// D3DTEXF_NONE (0) for Filter. Colour has no rows, so a lookup with that kind finds nothing.
constexpr ValueWord kValueWords[] = {
    {StateValueKind::Bool, "true", TRUE},
    {StateValueKind::Bool, "false", FALSE},
    {StateValueKind::Blend, "Zero", D3DBLEND_ZERO},
    {StateValueKind::Blend, "One", D3DBLEND_ONE},
    {StateValueKind::Blend, "SrcColor", D3DBLEND_SRCCOLOR},
    {StateValueKind::Blend, "InvSrcColor", D3DBLEND_INVSRCCOLOR},
    {StateValueKind::Blend, "SrcAlpha", D3DBLEND_SRCALPHA},
    {StateValueKind::Blend, "InvSrcAlpha", D3DBLEND_INVSRCALPHA},
    {StateValueKind::Blend, "DestAlpha", D3DBLEND_DESTALPHA},
    {StateValueKind::Blend, "InvDestAlpha", D3DBLEND_INVDESTALPHA},
    {StateValueKind::Blend, "DestColor", D3DBLEND_DESTCOLOR},
    {StateValueKind::Blend, "InvDestColor", D3DBLEND_INVDESTCOLOR},
    {StateValueKind::Cull, "None", D3DCULL_NONE},
    {StateValueKind::Cull, "CW", D3DCULL_CW},
    {StateValueKind::Cull, "CCW", D3DCULL_CCW},
    {StateValueKind::Filter, "None", D3DTEXF_NONE},
    {StateValueKind::Filter, "Point", D3DTEXF_POINT},
    {StateValueKind::Filter, "Linear", D3DTEXF_LINEAR},
    {StateValueKind::Address, "Wrap", D3DTADDRESS_WRAP},
    {StateValueKind::Address, "Mirror", D3DTADDRESS_MIRROR},
    {StateValueKind::Address, "Clamp", D3DTADDRESS_CLAMP},
    {StateValueKind::Address, "Border", D3DTADDRESS_BORDER},
};

// The array is taken by reference so that N is deduced and a new table row needs no count to be
// updated. An unknown name gives null.
template <typename Entry, std::size_t N>
const Entry* FindByName(const Entry (&table)[N], std::string_view name) {
    for (const Entry& entry : table) {
        if (EqualsIgnoringCase(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

// Folds ASCII A to Z and leaves other bytes alone, so matching does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Equal sizes are required first, because the loop below indexes b with a's length. It also
    // means a mere prefix does not match.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

const RenderStateName* FindRenderState(std::string_view name) { return FindByName(kRenderStates, name); }

const SamplerStateName* FindSamplerState(std::string_view name) { return FindByName(kSamplerStates, name); }

std::optional<DWORD> StateValueFromWord(StateValueKind kind, std::string_view word) {
    for (const ValueWord& entry : kValueWords) {
        // The kind must match as well as the word, so "Linear" asked for as a Blend value yields
        // nothing.
        if (entry.kind == kind && EqualsIgnoringCase(entry.word, word)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

}  // namespace driftglow::d3dx9
