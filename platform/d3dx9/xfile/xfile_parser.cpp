// X-file structure: header, decompression, then a recursive descent over the token stream.
// Recursion is bounded by kMaxXObjectDepth, so unbalanced or absurdly nested input ends in an
// error and never in a deep stack.
#include "xfile/xfile_parser.h"

#include "platform/d3dx9/d3dx9_errors.h"
#include "xfile/mszip.h"
#include "xfile/xfile_lexer.h"

#include <cstring>

namespace driftglow::d3dx9 {
namespace {

// Builds the object tree from tokens. Each nested method starts after the token that selected it
// and returns true only once its closing brace is consumed, so its caller carries on with the
// token that follows. A false result ends the whole parse.
class Parser {
public:
    explicit Parser(XLexer& lexer) : lexer_(lexer) {}

    bool File(XFileContent& content) {
        XToken token;
        while (lexer_.Next(token)) {
            if (token.kind == XTokenKind::Template) {
                if (!Template()) return false;
            } else if (token.kind == XTokenKind::Name) {
                content.objects.emplace_back();
                if (!Object(token.text, content.objects.back(), 1)) return false;
            } else {
                return false;
            }
        }
        // Next returns false both at the end and on malformed input, so Failed() has to tell the
        // two apart.
        return !lexer_.Failed();
    }

private:
    // template Name { <guid> members... [restrictions] }: only checked for shape.
    bool Template() {
        XToken token;
        if (!lexer_.Next(token) || token.kind != XTokenKind::Name) return false;
        if (!lexer_.Next(token) || token.kind != XTokenKind::OpenBrace) return false;
        // Members are skipped without being stored. Nested braces are refused, so the first
        // closing brace is the template's own.
        while (lexer_.Next(token)) {
            switch (token.kind) {
            case XTokenKind::CloseBrace: return true;
            case XTokenKind::OpenBrace:
            case XTokenKind::Template:
            case XTokenKind::String:
            case XTokenKind::FloatList: return false;
            default: break;
            }
        }
        return false;
    }

    // Called with the template name read; reads [name] { [<guid>] parts... }.
    bool Object(const std::string& templateName, XDataObject& object, int depth) {
        // Top-level objects have depth 1 and each nested object adds one.
        if (depth > kMaxXObjectDepth) return false;
        object.templateName = templateName;
        XToken token;
        if (!lexer_.Next(token)) return false;
        if (token.kind == XTokenKind::Name) {
            object.name = token.text;
            if (!lexer_.Next(token)) return false;
        }
        if (token.kind != XTokenKind::OpenBrace) return false;
        // Allows a GUID only as the first item after the opening brace; it is checked for position
        // and then dropped.
        bool first = true;
        while (lexer_.Next(token)) {
            switch (token.kind) {
            case XTokenKind::CloseBrace: return true;
            case XTokenKind::Guid:
                if (!first) return false;
                break;
            case XTokenKind::Integer:
            case XTokenKind::IntegerList:
                // Integers and floats go into one list in file order, which the mesh reader relies
                // on. The flag records which of the two fields is valid.
                for (DWORD value : token.integers) object.values.push_back({false, value, 0.0f});
                break;
            case XTokenKind::FloatList:
                for (float value : token.floats) object.values.push_back({true, 0, value});
                break;
            case XTokenKind::String: object.strings.push_back(token.text); break;
            case XTokenKind::Comma:
            // Separators have no effect: "1;2;;" and "1,2" both give the values 1 and 2.
            case XTokenKind::Semicolon: break;
            case XTokenKind::Name:
                // The child is built in place. The reference to it stays valid during the
                // recursion, because the nested call adds only to the child's own lists.
                object.children.emplace_back();
                if (!Object(token.text, object.children.back(), depth + 1)) return false;
                break;
            case XTokenKind::OpenBrace:
                object.children.emplace_back();
                if (!Reference(object.children.back())) return false;
                break;
            default: return false;
            }
            first = false;
        }
        // The tokens ran out or turned bad before the closing brace.
        return false;
    }

    // { name [<guid>] } or { <guid> }, the opening brace already read.
    bool Reference(XDataObject& reference) {
        reference.isReference = true;
        XToken token;
        if (!lexer_.Next(token)) return false;
        if (token.kind == XTokenKind::Name) {
            reference.name = token.text;
            if (!lexer_.Next(token)) return false;
        }
        // The GUID is read past but not kept, so a reference given only by GUID ends up with an
        // empty name.
        if (token.kind == XTokenKind::Guid && !lexer_.Next(token)) return false;
        return token.kind == XTokenKind::CloseBrace;
    }

    XLexer& lexer_;
};

}  // namespace

HRESULT ParseXFile(const void* data, std::size_t size, XFileContent& content) {
    // Cleared first, so no failure leaves objects from an earlier call behind.
    content.objects.clear();
    if (data == nullptr || size < kXFileHeaderSize) return D3DXERR_INVALIDDATA;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // The 16 header bytes are four tags of four characters: signature at 0, version at 4, format
    // at 8 and float width at 12.
    if (std::memcmp(bytes, "xof ", 4) != 0) return D3DXERR_INVALIDDATA;
    if (std::memcmp(bytes + 4, "0302", 4) != 0 && std::memcmp(bytes + 4, "0303", 4) != 0) {
        return D3DXERR_INVALIDDATA;
    }
    unsigned floatBytes;
    // The width matters only to the binary reader, yet text files must carry a valid tag too.
    if (std::memcmp(bytes + 12, "0032", 4) == 0)
        floatBytes = 4;
    else if (std::memcmp(bytes + 12, "0064", 4) == 0)
        floatBytes = 8;
    else
        return D3DXERR_INVALIDDATA;

    const char* format = reinterpret_cast<const char*>(bytes + 8);
    // "tzip" sets both flags and "bzip" only the second. With neither flag set, the format must be
    // "bin ".
    const bool text = std::memcmp(format, "txt ", 4) == 0 || std::memcmp(format, "tzip", 4) == 0;
    const bool compressed = std::memcmp(format, "bzip", 4) == 0 || std::memcmp(format, "tzip", 4) == 0;
    if (!text && !compressed && std::memcmp(format, "bin ", 4) != 0) return D3DXERR_INVALIDDATA;

    // Declared outside the branch because the lexer points into this buffer until parsing is done.
    std::vector<BYTE> inflated;
    const BYTE* body = bytes + kXFileHeaderSize;
    std::size_t bodySize = size - kXFileHeaderSize;
    if (compressed) {
        if (FAILED(InflateMszip(body, bodySize, inflated))) return D3DXERR_INVALIDDATA;
        body = inflated.data();
        bodySize = inflated.size();
    }
    XLexer lexer(body, bodySize, text ? XLexer::Format::Text : XLexer::Format::Binary, floatBytes);
    Parser parser(lexer);
    if (!parser.File(content)) {
        // Drops the objects that were finished before the error, so a failed parse returns nothing
        // partial.
        content.objects.clear();
        return D3DXERR_INVALIDDATA;
    }
    return S_OK;
}

}  // namespace driftglow::d3dx9
