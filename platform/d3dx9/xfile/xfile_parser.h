// Reads a whole X file held in memory into a tree of data objects: the 16-byte header
// ("xof ", version 0302 or 0303, format "bin ", "txt ", "bzip" or "tzip", float width "0032" or
// "0064"), MSZIP decompression, template declarations (checked and skipped: the meaning of the
// standard templates is built into the mesh reader) and data objects with their values, child
// objects and references.
#pragma once

#include "platform/win32/win_types.h"

#include <cstddef>
#include <string>
#include <vector>

namespace driftglow::d3dx9 {

// One value of a data object, in file order. Binary files keep integers and floats apart;
// text files tell them apart by the spelling (a fraction or exponent makes a float).
struct XScalar {
    bool isFloat = false;
    DWORD integer = 0;
    float real = 0.0f;
};

struct XDataObject {
    std::string templateName;  // "Frame", "Mesh", ...; empty for a reference
    std::string name;          // the object's name, or the referenced object's name
    bool isReference = false;
    std::vector<XScalar> values;
    std::vector<std::string> strings;
    std::vector<XDataObject> children;  // nested objects and references, in file order
};

struct XFileContent {
    std::vector<XDataObject> objects;  // the top-level data objects
};

// Objects nested deeper than this are refused rather than recursed into.
constexpr int kMaxXObjectDepth = 64;

// S_OK, or D3DXERR_INVALIDDATA for a bad header, corrupt compression, a malformed token stream,
// unbalanced braces or objects nested too deep.
HRESULT ParseXFile(const void* data, std::size_t size, XFileContent& content);

}  // namespace driftglow::d3dx9
