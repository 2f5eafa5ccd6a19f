// The in-memory form of an effect file: what the parser produces and the effect object builds
// from. Plain data, no device; the file format itself is described in README.md.
#pragma once

#include "platform/d3d9/d3d9.h"

#include <string>
#include <utility>
#include <vector>

namespace driftglow::d3dx9 {

enum class EffectParameterType { Float, Float2, Float3, Float4, Float4x4, Texture };

// Number of floats one element of a parameter holds (0 for a texture).
UINT FloatsPerElement(EffectParameterType type);

struct EffectParameterDesc {
    std::string name;
    EffectParameterType type = EffectParameterType::Float;
    UINT arrayLength = 0;        // 0 for a single value, N for "name[N]"
    std::vector<float> initial;  // FloatsPerElement x max(1, arrayLength) floats, zero unless given
    int line = 0;
};

struct EffectSamplerDesc {
    std::string name;     // the GLSL sampler uniform of the same name reads through it
    std::string texture;  // the texture parameter it samples
    std::vector<std::pair<D3DSAMPLERSTATETYPE, DWORD>> states;
    int line = 0;
};

enum class ProgramStage { Vertex, Fragment };

struct EffectProgramDesc {
    std::string name;
    ProgramStage stage = ProgramStage::Vertex;
    std::string source;  // GLSL, starting at the line after the opening marker
    int firstLine = 0;   // file line of the first source line
    int line = 0;        // file line of the declaration
};

struct EffectPassDesc {
    std::string name;
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> states;
    std::string vertexProgram;
    std::string fragmentProgram;
    int line = 0;
};

struct EffectTechniqueDesc {
    std::string name;
    std::vector<EffectPassDesc> passes;
    int line = 0;
};

struct EffectDescription {
    std::vector<EffectParameterDesc> parameters;
    std::vector<EffectSamplerDesc> samplers;
    std::vector<EffectProgramDesc> programs;
    std::vector<EffectTechniqueDesc> techniques;
};

struct EffectParseError {
    int line = 0;
    std::string message;
};

// Parses and checks an effect file; zero bytes at its end are ignored. On failure fills `error` with the first problem
// and its line and leaves `description` empty.
bool ParseEffect(const char* text, std::size_t size, EffectDescription& description, EffectParseError& error);

}  // namespace driftglow::d3dx9
