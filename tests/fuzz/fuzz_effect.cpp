// Fuzzes the effect file parser: any bytes must parse or be refused with a reason and a line
// inside the file, never crash; a parsed effect is consistent (initial values fill every
// parameter, samplers name texture parameters, passes have both programs).
#include <cstddef>
#include <cstdint>
#include <string>

#include "effect/effect_description.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace driftglow::d3dx9;
    EffectDescription description;
    EffectParseError error;
    if (!ParseEffect(reinterpret_cast<const char*>(data), size, description, error)) {
        Check(!error.message.empty() && error.line >= 0 && static_cast<std::size_t>(error.line) <= size + 1);
        Check(description.parameters.empty() && description.techniques.empty());
        return 0;
    }
    const auto isTexture = [&](const std::string& name) {
        for (const EffectParameterDesc& parameter : description.parameters) {
            if (parameter.name == name) return parameter.type == EffectParameterType::Texture;
        }
        return false;
    };
    const auto isProgram = [&](const std::string& name, ProgramStage stage) {
        for (const EffectProgramDesc& program : description.programs) {
            if (program.name == name) return program.stage == stage;
        }
        return false;
    };
    for (const EffectParameterDesc& parameter : description.parameters) {
        const std::size_t elements = parameter.arrayLength == 0 ? 1 : parameter.arrayLength;
        Check(parameter.initial.size() == FloatsPerElement(parameter.type) * elements);
    }
    for (const EffectSamplerDesc& sampler : description.samplers) Check(isTexture(sampler.texture));
    for (const EffectTechniqueDesc& technique : description.techniques) {
        for (const EffectPassDesc& pass : technique.passes) {
            Check(isProgram(pass.vertexProgram, ProgramStage::Vertex));
            Check(isProgram(pass.fragmentProgram, ProgramStage::Fragment));
        }
    }
    return 0;
}
