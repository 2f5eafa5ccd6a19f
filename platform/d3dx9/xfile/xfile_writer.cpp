// Binary X-file writer: records are written exactly as the lexer reads them back.
#include "platform/d3dx9/xfile_writer.h"

#include "xfile/mszip.h"
#include "xfile/xfile_lexer.h"

#include <algorithm>
#include <cstring>

namespace driftglow::d3dx9 {
namespace {

// Builds the binary token stream of an X file in memory and wraps it in a file header on request.
// Every call appends to the same body_, so the order of calls is the order of records in the file,
// and nothing already written is revisited. Text input is run through the lexer and its tokens are
// re-emitted one by one, while direct calls write records without it. Lists and strings carry
// their length ahead of their data, and File reads body_ without changing it.
constexpr const char* kStandardTemplates = R"(
template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; FLOAT z; }
template Coords2d { <F6F23F44-7686-11cf-8F52-0040333594A3> FLOAT u; FLOAT v; }
template Matrix4x4 { <F6F23F45-7686-11cf-8F52-0040333594A3> array FLOAT matrix[16]; }
template ColorRGBA { <35FF44E0-6C7C-11cf-8F52-0040333594A3>
  FLOAT red; FLOAT green; FLOAT blue; FLOAT alpha; }
template ColorRGB { <D3E16E81-7835-11cf-8F52-0040333594A3> FLOAT red; FLOAT green; FLOAT blue; }
template TextureFilename { <A42790E1-7810-11cf-8F52-0040333594A3> STRING filename; }
template Material { <3D82AB4D-62DA-11cf-AB39-0020AF71E433>
  ColorRGBA faceColor; FLOAT power; ColorRGB specularColor; ColorRGB emissiveColor; [...] }
template MeshFace { <3D82AB5F-62DA-11cf-AB39-0020AF71E433>
  DWORD nFaceVertexIndices; array DWORD faceVertexIndices[nFaceVertexIndices]; }
template MeshTextureCoords { <F6F23F40-7686-11cf-8F52-0040333594A3>
  DWORD nTextureCoords; array Coords2d textureCoords[nTextureCoords]; }
template MeshMaterialList { <F6F23F42-7686-11cf-8F52-0040333594A3>
  DWORD nMaterials; DWORD nFaceIndexes; array DWORD faceIndexes[nFaceIndexes];
  [Material <3D82AB4D-62DA-11cf-AB39-0020AF71E433>] }
template MeshNormals { <F6F23F43-7686-11cf-8F52-0040333594A3>
  DWORD nNormals; array Vector normals[nNormals];
  DWORD nFaceNormals; array MeshFace faceNormals[nFaceNormals]; }
template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433>
  DWORD nVertices; array Vector vertices[nVertices];
  DWORD nFaces; array MeshFace faces[nFaces]; [...] }
template FrameTransformMatrix { <F6F23F41-7686-11cf-8F52-0040333594A3> Matrix4x4 frameMatrix; }
template Frame { <3D82AB46-62DA-11cf-AB39-0020AF71E433> [...] }
)";

}  // namespace

// Appends at the current end of the body, so a second call would write the declarations again.
void XFileWriter::StandardTemplates() { Text(kStandardTemplates); }

bool XFileWriter::Text(const std::string& text) {
    // The text has no file header, so the format and the float width of 4 bytes are given here.
    XLexer lexer(reinterpret_cast<const BYTE*>(text.data()), text.size(), XLexer::Format::Text, 4);
    XToken token;
    while (lexer.Next(token)) Token(token);
    // Tokens read before a failure have already been appended and stay in body_.
    return !lexer.Failed();
}

// Low byte first whatever the host's byte order: 0x0102 becomes 02 01.
void XFileWriter::Word(WORD value) {
    body_.push_back(static_cast<BYTE>(value & 0xFF));
    body_.push_back(static_cast<BYTE>(value >> 8));
}

void XFileWriter::Dword(DWORD value) {
    for (int i = 0; i < 4; ++i) body_.push_back(static_cast<BYTE>((value >> (8 * i)) & 0xFF));
}

// Name, integer and GUID records are laid out here; strings and lists go to the methods that
// callers also use directly, so both routes give the same bytes.
void XFileWriter::Token(const XToken& token) {
    switch (token.kind) {
    case XTokenKind::Name:
        Word(static_cast<WORD>(XTokenKind::Name));
        Dword(static_cast<DWORD>(token.text.size()));
        body_.insert(body_.end(), token.text.begin(), token.text.end());
        break;
    case XTokenKind::String: String(token.text); break;
    case XTokenKind::Integer:
        Word(static_cast<WORD>(XTokenKind::Integer));
        // An empty list still writes a zero, because the record must carry its DWORD for the next
        // token to start in the right place.
        Dword(token.integers.empty() ? 0 : token.integers.front());
        break;
    case XTokenKind::IntegerList: Integers(token.integers); break;
    case XTokenKind::FloatList: Floats(token.floats); break;
    case XTokenKind::Guid:
        Word(static_cast<WORD>(XTokenKind::Guid));
        Dword(token.guid.Data1);
        Word(token.guid.Data2);
        Word(token.guid.Data3);
        // Data4 is a byte array and is copied in order; only the three fields before it are
        // little-endian numbers. The GUID takes 16 bytes after its token word.
        body_.insert(body_.end(), token.guid.Data4, token.guid.Data4 + 8);
        break;
    // Braces, separators and keywords such as template or DWORD have no data, so the kind's value
    // is the whole record: OpenBrace (10) becomes 0A 00.
    default: Punctuation(token.kind); break;
    }
}

void XFileWriter::Punctuation(XTokenKind kind) { Word(static_cast<WORD>(kind)); }

void XFileWriter::BeginObject(const std::string& templateName, const std::string& name) {
    XToken token;
    token.kind = XTokenKind::Name;
    token.text = templateName;
    Token(token);
    // An unnamed object gets no second name record at all, rather than one of length zero.
    if (!name.empty()) {
        token.text = name;
        Token(token);
    }
    Punctuation(XTokenKind::OpenBrace);
}

// One record holds the whole list: two values take 2 + 4 + 8 = 14 bytes, and an empty list is
// written with a count of 0.
void XFileWriter::Integers(const std::vector<DWORD>& values) {
    Word(static_cast<WORD>(XTokenKind::IntegerList));
    Dword(static_cast<DWORD>(values.size()));
    for (DWORD value : values) Dword(value);
}

void XFileWriter::Floats(const std::vector<float>& values) {
    Word(static_cast<WORD>(XTokenKind::FloatList));
    Dword(static_cast<DWORD>(values.size()));
    for (float value : values) {
        DWORD bits;
        // Copies the bit pattern rather than converting the number: 1.0f is 0x3F800000 and is
        // stored as 00 00 80 3F.
        std::memcpy(&bits, &value, 4);
        Dword(bits);
    }
}

void XFileWriter::String(const std::string& text) {
    Word(static_cast<WORD>(XTokenKind::String));
    Dword(static_cast<DWORD>(text.size()));
    body_.insert(body_.end(), text.begin(), text.end());
    // The terminator belongs to the string record and is a full DWORD (14 00 00 00), unlike the
    // two-byte semicolon token that Punctuation writes.
    Dword(static_cast<DWORD>(XTokenKind::Semicolon));
}

std::vector<BYTE> XFileWriter::File(bool compressed, std::size_t blockSize) const {
    const char* header = compressed ? "xof 0303bzip0032" : "xof 0303bin 0032";
    const std::vector<BYTE> packed =
        compressed ? DeflateMszip(body_.data(), body_.size(), blockSize) : std::vector<BYTE>{};
    // A reference, so the plain form uses body_ without an extra copy; packed outlives it within
    // this call.
    const std::vector<BYTE>& payload = compressed ? packed : body_;
    // Sized once and filled in place: appending to the 16-byte header vector makes GCC 12's
    // optimiser see a copy past its end (-Warray-bounds) on the regrowth path.
    std::vector<BYTE> file(kXFileHeaderSize + payload.size());
    // Both header strings are exactly 16 characters, and the terminating null is not copied.
    std::memcpy(file.data(), header, kXFileHeaderSize);
    std::copy(payload.begin(), payload.end(), file.begin() + kXFileHeaderSize);
    return file;
}

}  // namespace driftglow::d3dx9
