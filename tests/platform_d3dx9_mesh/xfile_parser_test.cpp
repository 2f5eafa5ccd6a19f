// X-file structure: headers, the three body formats giving the same objects, and malformed
// token streams (text and binary) that must be refused.
#include "platform/d3dx9/d3dx9_errors.h"
#include "platform/d3dx9/xfile_writer.h"
#include "xfile/xfile_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace driftglow::d3dx9 {
namespace {

using Bytes = std::vector<BYTE>;

// The default header is 16 characters: magic, version, body format and float size. With an empty
// body it also serves as the start of the binary files below.
Bytes TextFile(const std::string& body, const std::string& header = "xof 0303txt 0032") {
    const std::string text = header + body;
    return Bytes(text.begin(), text.end());
}

HRESULT Parse(const Bytes& file, XFileContent& content) { return ParseXFile(file.data(), file.size(), content); }

// Shared by the text, binary and compressed tests. The template yields no object, so only Root and
// Shiny count at the top level. The braces around a bare name form a reference, which is listed
// among Root's children.
const char* const kScene = R"(
template Frame { <3D82AB46-62DA-11cf-AB39-0020AF71E433> [...] }
// comments and # comments are skipped
Frame Root {
  FrameTransformMatrix { 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 2.5, -3, 4, 1.0;; }
  Frame Child { <3D82AB46-62DA-11cf-AB39-0020AF71E433> }
  { Root }
}
Material Shiny { 1.0; 0.5; 0.25; 1.0;; 8.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;;
  TextureFilename { "skin.bmp"; } }
)";

// Checks only what all body formats must agree on. It returns void because the ASSERT macros need
// that, and a failed one leaves this function, not the calling test.
void ExpectSceneShape(const XFileContent& content) {
    ASSERT_EQ(content.objects.size(), 2u);
    const XDataObject& root = content.objects[0];
    EXPECT_EQ(root.templateName, "Frame");
    EXPECT_EQ(root.name, "Root");
    ASSERT_EQ(root.children.size(), 3u);
    const XDataObject& matrix = root.children[0];
    EXPECT_EQ(matrix.templateName, "FrameTransformMatrix");
    ASSERT_EQ(matrix.values.size(), 16u);
    // Element 12 is the first number of the matrix's last row, written as 2.5 in the scene.
    EXPECT_TRUE(matrix.values[12].isFloat);
    EXPECT_FLOAT_EQ(matrix.values[12].real, 2.5f);
    EXPECT_EQ(root.children[1].name, "Child");
    EXPECT_TRUE(root.children[2].isReference);
    EXPECT_EQ(root.children[2].name, "Root");
    const XDataObject& material = content.objects[1];
    // Four colour values, one power and two triples make 4 + 1 + 3 + 3 = 11; the separators add
    // none.
    EXPECT_EQ(material.values.size(), 11u);
    ASSERT_EQ(material.children.size(), 1u);
    EXPECT_EQ(material.children[0].strings, std::vector<std::string>{"skin.bmp"});
}

TEST(XFileParserTest, ReadsTextFiles) {
    XFileContent content;
    ASSERT_EQ(Parse(TextFile(kScene), content), S_OK);
    ExpectSceneShape(content);
    EXPECT_FALSE(content.objects[0].children[0].values[13].isFloat);  // "-3" is an integer
    // The cast reads the stored integer as signed, so its bits must be those of -3.
    EXPECT_EQ(static_cast<std::int32_t>(content.objects[0].children[0].values[13].integer), -3);
}

TEST(XFileParserTest, BinaryAndCompressedBodiesGiveTheSameObjects) {
    XFileWriter writer;
    ASSERT_TRUE(writer.Text(kScene));
    for (bool compressed : {false, true}) {
        // With blocks of 7 bytes a longer token, such as a 16-byte GUID, has to span several
        // blocks, so the parser must see one joined body.
        for (std::size_t blockSize : {7u, 32768u}) {
            XFileContent content;
            ASSERT_EQ(Parse(writer.File(compressed, blockSize), content), S_OK);
            ExpectSceneShape(content);
        }
    }
}

TEST(XFileParserTest, AcceptsVersion0302AndDoubleFloats) {
    XFileContent content;
    EXPECT_EQ(Parse(TextFile("Frame A { }", "xof 0302txt 0064"), content), S_OK);

    // A binary body with a float list of two doubles, written by hand after the object's name.
    XFileWriter writer;
    // The object is left open here; the list and the closing brace are appended by hand below.
    writer.BeginObject("Vector");
    Bytes file = TextFile("", "xof 0302bin 0064");
    // Both iterators must come from one container, so this relies on Body() giving the same buffer
    // on each call.
    file.insert(file.end(), writer.Body().begin(), writer.Body().end());
    const double values[2] = {1.5, -2.25};
    // Token 7 is a float list, stored as a 16-bit token and a 32-bit count, here 2. The 0064 in
    // the header makes each float 8 bytes, so 16 bytes of values must follow.
    const BYTE list[] = {7, 0, 2, 0, 0, 0};
    file.insert(file.end(), list, list + sizeof list);
    const BYTE* raw = reinterpret_cast<const BYTE*>(values);
    file.insert(file.end(), raw, raw + sizeof values);
    // Token 11 is the closing brace.
    file.insert(file.end(), {11, 0});
    ASSERT_EQ(Parse(file, content), S_OK);
    ASSERT_EQ(content.objects[0].values.size(), 2u);
    EXPECT_FLOAT_EQ(content.objects[0].values[1].real, -2.25f);
}

TEST(XFileParserTest, RefusesBadHeaders) {
    // Each header is a full 16 characters, so it is refused for its content and not its length.
    // The short file below covers the length.
    const char* const headers[] = {
        "xof 0303zip 0032", "xof 0301txt 0032", "xof 0303txt 0016", "xOf 0303txt 0032", "abcd0303txt 0032",
    };
    for (const char* header : headers) {
        XFileContent content;
        EXPECT_EQ(Parse(TextFile("Frame A { }", header), content), D3DXERR_INVALIDDATA) << header;
    }
    XFileContent content;
    const Bytes shortFile = {'x', 'o', 'f', ' ', '0', '3', '0', '3'};
    EXPECT_EQ(Parse(shortFile, content), D3DXERR_INVALIDDATA);
    EXPECT_EQ(ParseXFile(nullptr, 100, content), D3DXERR_INVALIDDATA);
}

TEST(XFileParserTest, RefusesMalformedText) {
    // Unbalanced braces, objects without a body, broken references and templates, bad literals and
    // misplaced tokens. The shorter GUID lacks one digit.
    const char* const bodies[] = {
        "Frame A {",
        "Frame A { Frame B { }",
        "}",
        "Frame A { } }",
        "Frame A Frame B { }",
        "Frame { { }",
        "Frame A { { B C } }",
        "template T { <3D82AB46-62DA-11cf-AB39-0020AF71E433> { } }",
        "template T { DWORD x;",
        "Frame A { \"unterminated }",
        "Frame A { <3D82AB46-62DA-11cf-AB39-0020AF71E43> }",
        "Frame A { 1.2.3; }",
        "Frame A { 1; <3D82AB46-62DA-11cf-AB39-0020AF71E433> }",
        "Frame A { $ }",
        "12 Frame A { }",
    };
    for (const char* body : bodies) {
        XFileContent content;
        EXPECT_EQ(Parse(TextFile(body), content), D3DXERR_INVALIDDATA) << body;
        // Some bodies hold a complete object before the error, such as "Frame A { } }", so this
        // shows that objects already read are dropped too.
        EXPECT_TRUE(content.objects.empty()) << body;
    }
}

TEST(XFileParserTest, RefusesNestingBeyondTheLimit) {
    std::string deep;
    // Builds exactly kMaxXObjectDepth nested frames, which must pass. Wrapping them in one more
    // frame below must fail, which pins the limit from both sides.
    for (int i = 0; i < kMaxXObjectDepth; ++i) deep += "Frame {";
    deep += std::string(kMaxXObjectDepth, '}');
    XFileContent content;
    EXPECT_EQ(Parse(TextFile(deep), content), S_OK);
    EXPECT_EQ(Parse(TextFile("Frame {" + deep + "}"), content), D3DXERR_INVALIDDATA);
}

// Binary records whose counts or lengths do not fit the bytes that follow.
TEST(XFileParserTest, RefusesMalformedBinaryRecords) {
    // A name token (1) with length 5 and "Frame", then an opening brace (10). Each tail therefore
    // starts inside an open object.
    const Bytes frameOpen = {1, 0, 5, 0, 0, 0, 'F', 'r', 'a', 'm', 'e', 10, 0};
    // The counts must be checked against the bytes left. The float list, for example, claims 3
    // floats, or 12 bytes, while only 6 bytes follow its count.
    const std::vector<Bytes> tails = {
        {1, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'A'},                // name longer than the file
        {6, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 11, 0},  // integer list of 4 billion
        {7, 0, 3, 0, 0, 0, 0, 0, 0x80, 0x3F, 11, 0},        // float list cut short
        {2, 0, 3, 0, 0, 0, 'a', 'b', 'c', 20, 0},           // string without its 4-byte terminator
        {5, 0, 1, 2, 3},                                    // GUID cut short
        {3, 0, 1},                                          // integer cut short
        {99, 0, 11, 0},                                     // unknown token
        {11},                                               // half a token
        {},                                                 // no closing brace
    };
    for (std::size_t i = 0; i < tails.size(); ++i) {
        Bytes file = TextFile("", "xof 0303bin 0032");
        file.insert(file.end(), frameOpen.begin(), frameOpen.end());
        file.insert(file.end(), tails[i].begin(), tails[i].end());
        XFileContent content;
        EXPECT_EQ(Parse(file, content), D3DXERR_INVALIDDATA) << "case " << i;
    }
}

}  // namespace
}  // namespace driftglow::d3dx9
