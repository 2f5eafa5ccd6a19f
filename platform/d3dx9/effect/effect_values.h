// The current values of an effect's parameters, checked against their declared types. Pure
// bookkeeping with no device: the effect object uploads what changes.
#pragma once

#include "platform/d3dx9/d3dx9_effect.h"
#include "effect/effect_description.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace driftglow::d3dx9 {

struct EffectValue {
    EffectParameterDesc desc;
    std::vector<float> floats;                 // FloatsPerElement x max(1, arrayLength)
    IDirect3DBaseTexture9* texture = nullptr;  // a counted reference, texture parameters only
};

class EffectValues {
public:
    explicit EffectValues(const std::vector<EffectParameterDesc>& parameters);
    ~EffectValues();
    EffectValues(const EffectValues&) = delete;
    EffectValues& operator=(const EffectValues&) = delete;

    std::size_t Size() const { return values_.size(); }
    const EffectValue& operator[](std::size_t index) const { return values_[index]; }

    // Each setter returns D3DERR_INVALIDCALL, changing nothing, for an unknown name or a
    // parameter of another type; on success `changed` is the parameter's index.
    HRESULT SetFloat(D3DXHANDLE name, FLOAT value, std::size_t& changed);
    HRESULT SetVector(D3DXHANDLE name, const D3DXVECTOR4& vector, std::size_t& changed);
    HRESULT SetMatrices(D3DXHANDLE name, const D3DXMATRIX* matrices, UINT count, bool asArray, std::size_t& changed);
    HRESULT SetTexture(D3DXHANDLE name, IDirect3DBaseTexture9* texture, std::size_t& changed);

    HRESULT GetFloat(D3DXHANDLE name, FLOAT& value) const;
    HRESULT GetVector(D3DXHANDLE name, D3DXVECTOR4& vector) const;
    HRESULT GetMatrix(D3DXHANDLE name, D3DXMATRIX& matrix) const;

    // Releases every texture for which `drop` answers true; those parameters then read NULL.
    template <typename Predicate>
    void DropTextures(Predicate drop) {
        for (EffectValue& value : values_) {
            if (value.texture != nullptr && drop(value.texture)) {
                value.texture->Release();
                value.texture = nullptr;
            }
        }
    }

private:
    std::optional<std::size_t> Find(D3DXHANDLE name) const;

    std::vector<EffectValue> values_;
};

}  // namespace driftglow::d3dx9
