// ID3DXEffect over the device's program binding: one linked GLSL program per pass, parameter
// values kept in the effect and uploaded when a pass is applied or, while one is, when they change.
#include "platform/d3d9/com_object.h"
#include "platform/d3d9/program_binding.h"
#include "platform/d3dx9/d3dx9_effect.h"
#include "core/data_buffer.h"
#include "effect/effect_description.h"
#include "effect/effect_glsl.h"
#include "effect/effect_values.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace driftglow::d3dx9 {
namespace {

// Compiles effect text into an object that applies its passes to the device. D3DXCreateEffect
// parses the text, links a program for each pass and hands both to Effect, which keeps the
// parameter values in values_. The caller picks a technique, then calls Begin, Pass for each pass
// and End, in that order. Setters store a value first and also send it on while a pass is applied.
// Positions tie the parts together: passes_ follows technique and pass order, locations follows
// parameter order, and a sampler's place in the description is its texture stage.
struct LinkedPass {
    std::shared_ptr<d3d9::Program> program;
    std::vector<int> locations;  // uniform location of each parameter, -1 when the program has none
};

struct SavedState {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// Uploads one parameter's value into a program.
void Upload(d3d9::Program& program, int location, const EffectValue& value) {
    if (location < 0) {
        return;
    }
    // arrayLength 0 marks a single value, which still counts as one element: 0 gives 1, while
    // float4 name[8] gives 8 vectors read from 32 floats.
    const UINT count = value.desc.arrayLength == 0 ? 1 : value.desc.arrayLength;
    const float* data = value.floats.data();
    switch (value.desc.type) {
    case EffectParameterType::Float: program.SetFloat(location, data, count); break;
    case EffectParameterType::Float2: program.SetVector2(location, data, count); break;
    case EffectParameterType::Float3: program.SetVector3(location, data, count); break;
    case EffectParameterType::Float4: program.SetVector4(location, data, count); break;
    case EffectParameterType::Float4x4: program.SetMatrix(location, data, count); break;
    // Textures reach a program through a sampler stage, set in Pass and SetTexture.
    case EffectParameterType::Texture: break;
    }
}

// The test handed to DropTextures. The texture must not be null, since it is queried at once. Only
// a 2D texture can answer true; another kind, or one whose level 0 cannot be described, gives
// false.
bool IsDefaultPool(IDirect3DBaseTexture9* texture) {
    IDirect3DTexture9* texture2d = nullptr;
    if (FAILED(texture->QueryInterface(IID_IDirect3DTexture9, reinterpret_cast<void**>(&texture2d)))) {
        return false;
    }
    D3DSURFACE_DESC desc{};
    const bool defaultPool = SUCCEEDED(texture2d->GetLevelDesc(0, &desc)) && desc.Pool == D3DPOOL_DEFAULT;
    texture2d->Release();
    return defaultPool;
}

// Moves between idle, begun (began_ set) and pass applied (activePass_ set as well). Pass works
// only after Begin and End clears both, so activePass_ never holds a value while began_ is false.
// SetTechnique is refused between Begin and End, which keeps technique_ and activePass_ a valid
// pair of indices into passes_.
class Effect final : public d3d9::ComObject<ID3DXEffect, IID_IUnknown> {
public:
    // values_ is built from the field description_, not from the moved-from argument. That works
    // only because description_ is declared before values_, so keep the fields in that order.
    Effect(IDirect3DDevice9* device, EffectDescription description, std::vector<std::vector<LinkedPass>> passes)
        : device_(device),
          description_(std::move(description)),
          values_(description_.parameters),
          passes_(std::move(passes)) {
        device_->AddRef();
        // Finds the index of each sampler's texture parameter once, so later calls need no name
        // search. The parser has checked that the parameter exists and that names are unique, so
        // one index is added per sampler and samplerTextures_[stage] belongs to samplers[stage].
        for (const EffectSamplerDesc& sampler : description_.samplers) {
            for (std::size_t i = 0; i < description_.parameters.size(); ++i) {
                if (description_.parameters[i].name == sampler.texture) {
                    samplerTextures_.push_back(i);
                }
            }
        }
    }

    ~Effect() override { device_->Release(); }

    HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) override {
        if (ppDevice == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        d3d9::HandOut(ppDevice, device_);
        return D3D_OK;
    }

    HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) override {
        // Receives the index of the changed parameter. ChangedValue reads it only after a success,
        // so this starting 0 is not mistaken for parameter 0.
        std::size_t changed = 0;
        const HRESULT result = values_.SetFloat(hParameter, f, changed);
        return ChangedValue(result, changed);
    }
    HRESULT GetFloat(D3DXHANDLE hParameter, FLOAT* pf) override {
        return pf == nullptr ? D3DERR_INVALIDCALL : values_.GetFloat(hParameter, *pf);
    }
    HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) override {
        if (pVector == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        std::size_t changed = 0;
        const HRESULT result = values_.SetVector(hParameter, *pVector, changed);
        return ChangedValue(result, changed);
    }
    HRESULT GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) override {
        return pVector == nullptr ? D3DERR_INVALIDCALL : values_.GetVector(hParameter, *pVector);
    }
    HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override {
        std::size_t changed = 0;
        const HRESULT result = values_.SetMatrices(hParameter, pMatrix, 1, false, changed);
        return ChangedValue(result, changed);
    }
    HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) override {
        return pMatrix == nullptr ? D3DERR_INVALIDCALL : values_.GetMatrix(hParameter, *pMatrix);
    }
    HRESULT SetMatrixArray(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix, UINT Count) override {
        std::size_t changed = 0;
        const HRESULT result = values_.SetMatrices(hParameter, pMatrix, Count, true, changed);
        return ChangedValue(result, changed);
    }
    HRESULT SetTexture(D3DXHANDLE hParameter, LPDIRECT3DBASETEXTURE9 pTexture) override {
        std::size_t changed = 0;
        const HRESULT result = values_.SetTexture(hParameter, pTexture, changed);
        // The new texture goes to every stage whose sampler reads this parameter: with
        // samplerTextures_ {3, 1, 3} and changed 3, stages 0 and 2 are set. When no pass is
        // applied, the stored value waits for the next Pass call.
        if (SUCCEEDED(result) && activePass_) {
            for (std::size_t stage = 0; stage < samplerTextures_.size(); ++stage) {
                if (samplerTextures_[stage] == changed) {
                    device_->SetTexture(static_cast<DWORD>(stage), pTexture);
                }
            }
        }
        return result;
    }

    HRESULT SetTechnique(D3DXHANDLE hTechnique) override {
        if (hTechnique == nullptr || began_) {
            return D3DERR_INVALIDCALL;
        }
        for (std::size_t i = 0; i < description_.techniques.size(); ++i) {
            // Handles are compared with the name as text, so any string with the same characters
            // selects the technique.
            if (description_.techniques[i].name == hTechnique) {
                technique_ = i;
                return D3D_OK;
            }
        }
        return D3DERR_INVALIDCALL;
    }
    // The pointer refers to the name inside description_, so it must not be used after the effect
    // is gone.
    D3DXHANDLE GetCurrentTechnique() override { return description_.techniques[technique_].name.c_str(); }

    HRESULT Begin(UINT* pPasses, DWORD Flags) override {
        if (began_) {
            return D3DERR_INVALIDCALL;
        }
        const EffectTechniqueDesc& technique = description_.techniques[technique_];
        if (pPasses != nullptr) {
            *pPasses = static_cast<UINT>(technique.passes.size());
        }
        savedStates_.clear();
        savedProgram_.reset();
        // D3DXFX_DONOTSAVESTATE switches off both kinds of saving, D3DXFX_DONOTSAVESHADERSTATE
        // only that of the program. Flags 0 therefore saves render states and program, and the
        // second flag alone saves just the render states.
        restoreProgram_ = (Flags & (D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE)) == 0;
        if ((Flags & D3DXFX_DONOTSAVESTATE) == 0) {
            SaveRenderStates(technique);
        }
        if (restoreProgram_) {
            savedProgram_ = d3d9::GetProgram(device_);
        }
        began_ = true;
        return D3D_OK;
    }

    HRESULT Pass(UINT Pass) override {
        const EffectTechniqueDesc& technique = description_.techniques[technique_];
        if (!began_ || Pass >= technique.passes.size()) {
            return D3DERR_INVALIDCALL;
        }
        // Only the states this pass names are set; those of an earlier pass stay in force until
        // End.
        for (const auto& [state, value] : technique.passes[Pass].states) {
            device_->SetRenderState(state, value);
        }
        LinkedPass& linked = passes_[technique_][Pass];
        const HRESULT result = d3d9::SetProgram(device_, linked.program);
        // Setters send a value only to the program of the active pass, so this program may still
        // hold old values. All parameters are therefore sent again.
        for (std::size_t i = 0; i < values_.Size(); ++i) {
            Upload(*linked.program, linked.locations[i], values_[i]);
        }
        // The stage is the sampler's index, the same number LinkPasses stored in the program's
        // sampler uniform.
        for (std::size_t stage = 0; stage < description_.samplers.size(); ++stage) {
            const DWORD stageIndex = static_cast<DWORD>(stage);
            device_->SetTexture(stageIndex, values_[samplerTextures_[stage]].texture);
            for (const auto& [state, value] : description_.samplers[stage].states) {
                device_->SetSamplerState(stageIndex, state, value);
            }
        }
        activePass_ = Pass;
        return result;
    }

    HRESULT End() override {
        if (!began_) {
            return D3DERR_INVALIDCALL;
        }
        for (const SavedState& saved : savedStates_) {
            device_->SetRenderState(saved.state, saved.value);
        }
        if (restoreProgram_) {
            d3d9::SetProgram(device_, std::move(savedProgram_));
        }
        // Whatever SetProgram did with the moved pointer, the effect keeps no reference to the
        // caller's program after this.
        savedProgram_.reset();
        began_ = false;
        activePass_.reset();
        return D3D_OK;
    }

    HRESULT OnLostDevice() override {
        // End has to come first: it puts the saved states back and clears activePass_, so later
        // setters only store their values.
        if (began_) {
            End();
        }
        // Direct3D 9 refuses to reset a device while default-pool resources are alive, so these
        // textures have to go. Managed ones survive a reset and may stay.
        values_.DropTextures(IsDefaultPool);
        return D3D_OK;
    }

    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    // A value that changed while a pass is applied goes to its program at once.
    HRESULT ChangedValue(HRESULT result, std::size_t changed) {
        if (SUCCEEDED(result) && activePass_) {
            LinkedPass& linked = passes_[technique_][*activePass_];
            Upload(*linked.program, linked.locations[changed], values_[changed]);
        }
        return result;
    }

    // Records the present value of each render state that the technique's passes set, before any
    // of them has run. A state named by several passes is recorded once: if pass 0 sets A and B
    // and pass 1 sets A, the list is A, B. A state the device cannot report is left out, and End
    // then does not touch it.
    void SaveRenderStates(const EffectTechniqueDesc& technique) {
        for (const EffectPassDesc& pass : technique.passes) {
            for (const auto& entry : pass.states) {
                const D3DRENDERSTATETYPE state = entry.first;
                bool known = false;
                for (const SavedState& saved : savedStates_) {
                    known = known || saved.state == state;
                }
                DWORD value = 0;
                if (!known && SUCCEEDED(device_->GetRenderState(state, &value))) {
                    savedStates_.push_back({state, value});
                }
            }
        }
    }

    IDirect3DDevice9* device_;
    EffectDescription description_;
    EffectValues values_;
    std::vector<std::vector<LinkedPass>> passes_;  // [technique][pass]
    std::vector<std::size_t> samplerTextures_;     // texture parameter of each sampler
    std::size_t technique_ = 0;
    bool began_ = false;
    std::optional<UINT> activePass_;
    std::vector<SavedState> savedStates_;
    bool restoreProgram_ = false;
    std::shared_ptr<d3d9::Program> savedProgram_;
};

// Returns a reference into description, which must outlive it. The fallback needs at least one
// program; a parsed effect has one, since it has a technique, each technique has a pass and each
// pass names declared programs.
const EffectProgramDesc& ProgramNamed(const EffectDescription& description, const std::string& name) {
    for (const EffectProgramDesc& program : description.programs) {
        if (program.name == name) {
            return program;
        }
    }
    return description.programs.front();  // the parser has checked every name
}

// Links the program of every pass; on failure `message` says which pass and holds the log.
bool LinkPasses(IDirect3DDevice9* device, const EffectDescription& description, const D3DXMACRO* defines,
                std::vector<std::vector<LinkedPass>>& linked, std::string& message) {
    // Entries are added in description order, so linked[t][p] belongs to techniques[t].passes[p].
    // Passes that name the same programs still get a linked program each. On failure linked stays
    // partly filled and CreateEffect drops it.
    for (const EffectTechniqueDesc& technique : description.techniques) {
        std::vector<LinkedPass>& passes = linked.emplace_back();
        for (const EffectPassDesc& pass : technique.passes) {
            const EffectProgramDesc& vertex = ProgramNamed(description, pass.vertexProgram);
            const EffectProgramDesc& fragment = ProgramNamed(description, pass.fragmentProgram);
            std::string log;
            LinkedPass& entry = passes.emplace_back();
            entry.program = d3d9::Program::Create(device, PrepareProgramSource(vertex, defines),
                                                  PrepareProgramSource(fragment, defines), log);
            if (!entry.program) {
                message = "line " + std::to_string(pass.line) + ": technique \"" + technique.name + "\" pass \"" +
                          pass.name + "\": programs \"" + vertex.name + "\" (line " + std::to_string(vertex.line) +
                          ") and \"" + fragment.name + "\" (line " + std::to_string(fragment.line) +
                          ") do not compile or link:\n" + log;
                return false;
            }
            for (const EffectParameterDesc& parameter : description.parameters) {
                // An entry is added even for -1, because locations is indexed by parameter number.
                entry.locations.push_back(entry.program->UniformLocation(parameter.name.c_str()));
            }
            for (std::size_t stage = 0; stage < description.samplers.size(); ++stage) {
                const int location = entry.program->UniformLocation(description.samplers[stage].name.c_str());
                if (location >= 0) {
                    entry.program->SetSampler(location, static_cast<UINT>(stage));
                }
            }
        }
    }
    return true;
}

// Prints the message even when the caller wants no error buffer, and returns E_FAIL so that
// callers can return its result directly.
HRESULT Refuse(const std::string& message, LPD3DXBUFFER* ppCompilationErrors) {
    std::fprintf(stderr, "D3DXCreateEffect: %s\n", message.c_str());
    if (ppCompilationErrors != nullptr) {
        *ppCompilationErrors = CreateTextBuffer(message);
    }
    return E_FAIL;
}

HRESULT CreateEffect(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT size, const D3DXMACRO* defines, LPD3DXEFFECT* effect,
                     LPD3DXBUFFER* errors) {
    EffectDescription description;
    EffectParseError parseError;
    if (!ParseEffect(static_cast<const char*>(data), size, description, parseError)) {
        return Refuse("line " + std::to_string(parseError.line) + ": " + parseError.message, errors);
    }
    // Each sampler takes one stage. Index kSamplerStageCount is the first sampler too many: with 4
    // stages, index 4 is the fifth. The size test makes that index valid.
    if (description.samplers.size() > d3d9::kSamplerStageCount) {
        return Refuse("line " + std::to_string(description.samplers[d3d9::kSamplerStageCount].line) +
                          ": more samplers than the device has stages",
                      errors);
    }
    std::vector<std::vector<LinkedPass>> passes;
    std::string message;
    if (!LinkPasses(device, description, defines, passes, message)) {
        return Refuse(message, errors);
    }
    *effect = new Effect(device, std::move(description), std::move(passes));
    return D3D_OK;
}

}  // namespace
}  // namespace driftglow::d3dx9

HRESULT D3DXCreateEffect(LPDIRECT3DDEVICE9 pDevice, LPCVOID pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                         LPD3DXINCLUDE, DWORD, LPD3DXEFFECTPOOL, LPD3DXEFFECT* ppEffect,
                         LPD3DXBUFFER* ppCompilationErrors) {
    // Cleared before the first return, so a null buffer pointer means there is no message, on
    // success as well as on D3DERR_INVALIDCALL.
    if (ppCompilationErrors != nullptr) {
        *ppCompilationErrors = nullptr;
    }
    if (ppEffect == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppEffect = nullptr;
    if (pDevice == nullptr || pSrcData == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Callers expect an HRESULT, so a failed allocation is turned into one here.
    try {
        return driftglow::d3dx9::CreateEffect(pDevice, pSrcData, SrcDataLen, pDefines, ppEffect, ppCompilationErrors);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
