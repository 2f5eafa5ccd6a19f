// The tokens of the X-file format, shared by the binary and text readers and the writer. The
// binary form stores each token as a little-endian WORD with these published values; the
// record-bearing ones (name, string, integer, GUID, integer list, float list) carry data after it.
#pragma once

#include "platform/win32/win_types.h"

#include <string>
#include <vector>

namespace driftglow::d3dx9 {

enum class XTokenKind : WORD {
    None = 0,
    Name = 1,
    String = 2,
    Integer = 3,
    Guid = 5,
    IntegerList = 6,
    FloatList = 7,
    OpenBrace = 10,
    CloseBrace = 11,
    OpenParen = 12,
    CloseParen = 13,
    OpenBracket = 14,
    CloseBracket = 15,
    OpenAngle = 16,
    CloseAngle = 17,
    Dot = 18,
    Comma = 19,
    Semicolon = 20,
    Template = 31,
    Word = 40,
    Dword = 41,
    Float = 42,
    Double = 43,
    Char = 44,
    Uchar = 45,
    Sword = 46,
    Sdword = 47,
    Void = 48,
    Lpstr = 49,
    Unicode = 50,
    Cstring = 51,
    Array = 52,
};

// One token with its record. Integer tokens fill `integers` with one value; text numbers with a
// fraction or exponent become a float list of one.
struct XToken {
    XTokenKind kind = XTokenKind::None;
    std::string text;             // Name, String
    std::vector<DWORD> integers;  // Integer, IntegerList
    std::vector<float> floats;    // FloatList
    GUID guid{};                  // Guid
};

// The primitive type keywords of template declarations as they are spelled in text files.
struct XKeyword {
    const char* spelling;
    XTokenKind kind;
};
inline constexpr XKeyword kXKeywords[] = {
    {"template", XTokenKind::Template}, {"WORD", XTokenKind::Word},       {"DWORD", XTokenKind::Dword},
    {"FLOAT", XTokenKind::Float},       {"DOUBLE", XTokenKind::Double},   {"CHAR", XTokenKind::Char},
    {"UCHAR", XTokenKind::Uchar},       {"BYTE", XTokenKind::Uchar},      {"SWORD", XTokenKind::Sword},
    {"SDWORD", XTokenKind::Sdword},     {"void", XTokenKind::Void},       {"STRING", XTokenKind::Lpstr},
    {"LPSTR", XTokenKind::Lpstr},       {"UNICODE", XTokenKind::Unicode}, {"CSTRING", XTokenKind::Cstring},
    {"array", XTokenKind::Array},
};

}  // namespace driftglow::d3dx9
