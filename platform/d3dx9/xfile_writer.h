// Writes X files in the binary token form, plain ("bin ") or MSZIP-compressed ("bzip"), with
// 32-bit floats. Used by the mesh-pack generator and by the tests that build files to load;
// the program itself only reads.
#pragma once

#include "platform/d3dx9/xfile_tokens.h"

#include <cstddef>
#include <string>
#include <vector>

namespace driftglow::d3dx9 {

class XFileWriter {
public:
    // Declarations of the standard templates the mesh data uses (Frame, FrameTransformMatrix,
    // Mesh, MeshNormals, MeshTextureCoords, MeshMaterialList, Material, TextureFilename and the
    // types they are made of).
    void StandardTemplates();
    // Any text in the X text syntax, written token by token; false if it does not tokenise.
    bool Text(const std::string& text);

    void Token(const XToken& token);
    void Punctuation(XTokenKind kind);
    void BeginObject(const std::string& templateName, const std::string& name = {});
    void EndObject() { Punctuation(XTokenKind::CloseBrace); }
    void Integers(const std::vector<DWORD>& values);
    void Floats(const std::vector<float>& values);
    void String(const std::string& text);

    const std::vector<BYTE>& Body() const { return body_; }
    // The whole file: header "xof 0303bin 0032" and the body, or "xof 0303bzip0032" and the body
    // compressed in MSZIP blocks of blockSize bytes.
    std::vector<BYTE> File(bool compressed, std::size_t blockSize = 32768) const;

private:
    void Word(WORD value);
    void Dword(DWORD value);

    std::vector<BYTE> body_;
};

}  // namespace driftglow::d3dx9
