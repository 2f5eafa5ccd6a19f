// Typed parameter storage of an effect.
#include "effect/effect_values.h"

#include <algorithm>
#include <cstring>

namespace driftglow::d3dx9 {
namespace {

// Holds the current value of each effect parameter and checks reads and writes against the
// declared type. The constructor makes one entry per description, in the same order, and the
// setters report the index of the entry they wrote. Getters and setters alike go through Find and
// check the type before touching the stored value. Numbers live in a float vector sized by the
// initial value, while a texture is held as a counted reference that is released on replacement,
// on DropTextures or on destruction.
bool IsVector(EffectParameterType type) {
    return type == EffectParameterType::Float || type == EffectParameterType::Float2 ||
           type == EffectParameterType::Float3 || type == EffectParameterType::Float4;
}

}  // namespace

EffectValues::EffectValues(const std::vector<EffectParameterDesc>& parameters) {
    values_.reserve(parameters.size());
    for (const EffectParameterDesc& parameter : parameters) {
        // The initial floats also fix the storage size: later setters overwrite in place and do
        // not resize, so the initial value must already have the full length.
        values_.push_back({parameter, parameter.initial, nullptr});
    }
}

EffectValues::~EffectValues() {
    // The predicate accepts any texture, so the references still held are given back here.
    DropTextures([](IDirect3DBaseTexture9*) { return true; });
}

std::optional<std::size_t> EffectValues::Find(D3DXHANDLE name) const {
    // A null handle counts as an unknown name and is not compared.
    if (name == nullptr) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (values_[i].desc.name == name) {
            return i;
        }
    }
    return std::nullopt;
}

HRESULT EffectValues::SetFloat(D3DXHANDLE name, FLOAT value, std::size_t& changed) {
    const std::optional<std::size_t> index = Find(name);
    if (!index || values_[*index].desc.type != EffectParameterType::Float || values_[*index].desc.arrayLength != 0) {
        return D3DERR_INVALIDCALL;
    }
    values_[*index].floats[0] = value;
    changed = *index;
    return D3D_OK;
}

HRESULT EffectValues::SetVector(D3DXHANDLE name, const D3DXVECTOR4& vector, std::size_t& changed) {
    const std::optional<std::size_t> index = Find(name);
    // An array parameter is refused even when its element type is a vector, since one vector could
    // not fill it.
    if (!index || !IsVector(values_[*index].desc.type) || values_[*index].desc.arrayLength != 0) {
        return D3DERR_INVALIDCALL;
    }
    const float components[4] = {vector.x, vector.y, vector.z, vector.w};
    // The stored size decides how many components are taken: a Float2 given (1, 2, 3, 4) keeps 1
    // and 2.
    std::copy_n(components, values_[*index].floats.size(), values_[*index].floats.begin());
    changed = *index;
    return D3D_OK;
}

HRESULT EffectValues::SetMatrices(D3DXHANDLE name, const D3DXMATRIX* matrices, UINT count, bool asArray,
                                  std::size_t& changed) {
    const std::optional<std::size_t> index = Find(name);
    if (!index || matrices == nullptr || values_[*index].desc.type != EffectParameterType::Float4x4) {
        return D3DERR_INVALIDCALL;
    }
    const UINT length = values_[*index].desc.arrayLength;
    // A plain matrix has length 0 and so accepts a count of up to 1, while a length of 4 accepts
    // up to 4. A smaller count leaves the remaining elements as they were, and a count of 0
    // succeeds without copying.
    if ((!asArray && length != 0) || count > std::max(1u, length)) {
        return D3DERR_INVALIDCALL;
    }
    for (UINT i = 0; i < count; ++i) {
        // Matrix i begins at float 16 * i, so the third one fills floats 32 to 47.
        std::memcpy(values_[*index].floats.data() + 16 * i, &matrices[i].m[0][0], sizeof(matrices[i].m));
    }
    changed = *index;
    return D3D_OK;
}

HRESULT EffectValues::SetTexture(D3DXHANDLE name, IDirect3DBaseTexture9* texture, std::size_t& changed) {
    const std::optional<std::size_t> index = Find(name);
    if (!index || values_[*index].desc.type != EffectParameterType::Texture) {
        return D3DERR_INVALIDCALL;
    }
    // The new reference is taken before the old one is released. If both are the same texture, the
    // reverse order could destroy it in between. Null is accepted and clears the parameter.
    if (texture != nullptr) {
        texture->AddRef();
    }
    if (values_[*index].texture != nullptr) {
        values_[*index].texture->Release();
    }
    values_[*index].texture = texture;
    changed = *index;
    return D3D_OK;
}

HRESULT EffectValues::GetFloat(D3DXHANDLE name, FLOAT& value) const {
    const std::optional<std::size_t> index = Find(name);
    if (!index || values_[*index].desc.type != EffectParameterType::Float || values_[*index].desc.arrayLength != 0) {
        return D3DERR_INVALIDCALL;
    }
    value = values_[*index].floats[0];
    return D3D_OK;
}

HRESULT EffectValues::GetVector(D3DXHANDLE name, D3DXVECTOR4& vector) const {
    const std::optional<std::size_t> index = Find(name);
    if (!index || !IsVector(values_[*index].desc.type) || values_[*index].desc.arrayLength != 0) {
        return D3DERR_INVALIDCALL;
    }
    // Components the parameter does not have read as zero: a Float2 holding (1, 2) gives (1, 2, 0,
    // 0).
    float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::copy(values_[*index].floats.begin(), values_[*index].floats.end(), components);
    vector = D3DXVECTOR4(components[0], components[1], components[2], components[3]);
    return D3D_OK;
}

HRESULT EffectValues::GetMatrix(D3DXHANDLE name, D3DXMATRIX& matrix) const {
    const std::optional<std::size_t> index = Find(name);
    if (!index || values_[*index].desc.type != EffectParameterType::Float4x4) {
        return D3DERR_INVALIDCALL;
    }
    // Reads the first 16 floats, so for an array parameter this is its first matrix.
    matrix = D3DXMATRIX(values_[*index].floats.data());
    return D3D_OK;
}

}  // namespace driftglow::d3dx9
