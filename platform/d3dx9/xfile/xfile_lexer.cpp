// Binary and text X-file tokenisers. The binary reader trusts no count: a list of n entries is
// read only when n times the entry width still fits in the remaining bytes.
#include "xfile/xfile_lexer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace driftglow::d3dx9 {
namespace {

WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD ReadDword(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// Binary token values that carry no payload: the two bytes are the whole record. NextBinary fails
// on a value that is neither listed here nor handled by one of its cases.
bool IsStandAlone(WORD value) { return (value >= 10 && value <= 20) || value == 31 || (value >= 40 && value <= 52); }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// Digits, '-' and '.' may continue a name but not start one, so "a-1.b" is a single name.
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// A width other than 8 is taken as 4. The lexer keeps the pointer without copying, so the bytes
// must outlive it.
XLexer::XLexer(const BYTE* data, std::size_t size, Format format, unsigned floatBytes)
    : data_(data), size_(size), format_(format), floatBytes_(floatBytes == 8 ? 8 : 4) {}

// Marks the lexer as failed for good and returns false, so that callers can write return Fail().
bool XLexer::Fail() {
    failed_ = true;
    return false;
}

// The payload lists are emptied here, which lets a caller reuse one token in a loop. kind and guid
// are not reset, so guid means something only when kind is Guid.
bool XLexer::Next(XToken& token) {
    if (failed_) return false;
    token.text.clear();
    token.integers.clear();
    token.floats.clear();
    return format_ == Format::Binary ? NextBinary(token) : NextText(token);
}

bool XLexer::NextBinary(XToken& token) {
    // The body may end only between records; a single leftover byte is malformed.
    if (at_ == size_) return false;
    if (size_ - at_ < 2) return Fail();
    const WORD value = ReadWord(data_ + at_);
    at_ += 2;
    // What remains after the two-byte kind; each case measures its payload against this.
    const std::size_t left = size_ - at_;
    token.kind = static_cast<XTokenKind>(value);
    switch (token.kind) {
    case XTokenKind::Name:
    case XTokenKind::String: {
        if (left < 4) return Fail();
        // Held in 64 bits so that adding the terminator to a count near 0xFFFFFFFF cannot wrap and
        // slip past the check.
        const std::uint64_t count = ReadDword(data_ + at_);
        // A string has four further bytes after its characters, skipped without being looked at; a
        // name has none. A string of 5 characters thus takes 4 + 5 + 4 = 13 bytes after its kind.
        const std::uint64_t terminator = token.kind == XTokenKind::String ? 4 : 0;
        if (count + terminator > left - 4) return Fail();
        token.text.assign(reinterpret_cast<const char*>(data_ + at_ + 4), count);
        at_ += 4 + count + terminator;
        return true;
    }
    case XTokenKind::Integer:
        if (left < 4) return Fail();
        token.integers.push_back(ReadDword(data_ + at_));
        at_ += 4;
        return true;
    case XTokenKind::Guid:
        if (left < 16) return Fail();
        token.guid.Data1 = ReadDword(data_ + at_);
        token.guid.Data2 = ReadWord(data_ + at_ + 4);
        token.guid.Data3 = ReadWord(data_ + at_ + 6);
        std::memcpy(token.guid.Data4, data_ + at_ + 8, 8);
        at_ += 16;
        return true;
    case XTokenKind::IntegerList:
    case XTokenKind::FloatList: {
        if (left < 4) return Fail();
        const std::uint64_t count = ReadDword(data_ + at_);
        const unsigned width = token.kind == XTokenKind::IntegerList ? 4 : floatBytes_;
        // Dividing the space instead of multiplying the count avoids overflow, and it happens
        // before the resize. With left = 20 and 8-byte floats, at most 16 / 8 = 2 entries pass.
        if (count > (left - 4) / width) return Fail();
        const BYTE* p = data_ + at_ + 4;
        if (token.kind == XTokenKind::IntegerList) {
            token.integers.resize(count);
            for (std::size_t i = 0; i < count; ++i) token.integers[i] = ReadDword(p + 4 * i);
        } else {
            token.floats.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                if (width == 4) {
                    // The bits are assembled as an integer and then copied, so the input needs no
                    // alignment.
                    const DWORD bits = ReadDword(p + 4 * i);
                    std::memcpy(&token.floats[i], &bits, 4);
                } else {
                    const std::uint64_t bits =
                        ReadDword(p + 8 * i) | (static_cast<std::uint64_t>(ReadDword(p + 8 * i + 4)) << 32);
                    double real;
                    std::memcpy(&real, &bits, 8);
                    // Doubles are narrowed, so both widths end up in the same float list.
                    token.floats[i] = static_cast<float>(real);
                }
            }
        }
        at_ += 4 + count * width;
        return true;
    }
    default: return IsStandAlone(value) ? true : Fail();
    }
}

bool XLexer::NextText(XToken& token) {
    const char* text = reinterpret_cast<const char*>(data_);
    for (;;) {
        // NUL counts as white space, so zero padding in a text body is skipped.
        while (at_ < size_ &&
               (text[at_] == ' ' || text[at_] == '\t' || text[at_] == '\r' || text[at_] == '\n' || text[at_] == '\0')) {
            ++at_;
        }
        if (at_ == size_) return false;
        // Either "//" or '#' starts a comment that runs up to the newline. The outer loop then
        // goes round again, because more space or another comment may follow.
        const bool slashes = text[at_] == '/' && at_ + 1 < size_ && text[at_ + 1] == '/';
        if (!slashes && text[at_] != '#') break;
        while (at_ < size_ && text[at_] != '\n') ++at_;
    }
    const char c = text[at_];
    struct Punctuation {
        char c;
        XTokenKind kind;
    };
    static constexpr Punctuation kPunctuation[] = {
        {'{', XTokenKind::OpenBrace},  {'}', XTokenKind::CloseBrace},  {'(', XTokenKind::OpenParen},
        {')', XTokenKind::CloseParen}, {'[', XTokenKind::OpenBracket}, {']', XTokenKind::CloseBracket},
        {',', XTokenKind::Comma},      {';', XTokenKind::Semicolon},
    };
    for (const Punctuation& p : kPunctuation) {
        if (c == p.c) {
            token.kind = p.kind;
            ++at_;
            return true;
        }
    }
    if (c == '<') return TextGuid(token);
    if (c == '"') {
        // start lies just past the opening quote. There are no escape sequences: the next quote
        // ends the string, and line breaks inside it are kept.
        const std::size_t start = ++at_;
        while (at_ < size_ && text[at_] != '"') ++at_;
        if (at_ == size_) return Fail();
        token.kind = XTokenKind::String;
        token.text.assign(text + start, at_ - start);
        ++at_;
        return true;
    }
    if (c == '-' || c == '+' || (c >= '0' && c <= '9')) return TextNumber(token);
    if (c == '.') {
        // ".5" is a number, while a dot without a digit after it is a token of its own.
        if (at_ + 1 < size_ && text[at_ + 1] >= '0' && text[at_ + 1] <= '9') return TextNumber(token);
        token.kind = XTokenKind::Dot;
        ++at_;
        return true;
    }
    if (!IsNameStart(c)) return Fail();
    const std::size_t start = at_;
    while (at_ < size_ && IsNameChar(text[at_])) ++at_;
    token.text.assign(text + start, at_ - start);
    token.kind = XTokenKind::Name;
    // Keywords match by exact spelling, case included. Their text is cleared, so only kind tells
    // them apart from names, as in the binary form.
    for (const XKeyword& keyword : kXKeywords) {
        if (token.text == keyword.spelling) {
            token.kind = keyword.kind;
            token.text.clear();
            break;
        }
    }
    return true;
}

// Gathers a generous run of digits, dots and exponents, then lets the C library judge it. The
// caller has checked that a character is present at at_.
bool XLexer::TextNumber(XToken& token) {
    const char* text = reinterpret_cast<const char*>(data_);
    const std::size_t start = at_;
    bool real = false;
    if (text[at_] == '-' || text[at_] == '+') ++at_;
    while (at_ < size_) {
        const char c = text[at_];
        if (c >= '0' && c <= '9') {
            ++at_;
        } else if (c == '.' || c == 'e' || c == 'E') {
            real = true;
            ++at_;
            if ((c == 'e' || c == 'E') && at_ < size_ && (text[at_] == '-' || text[at_] == '+')) ++at_;
        } else {
            break;
        }
    }
    // strtod needs a terminated copy; numbers are short, so this stays cheap.
    const std::string spelling(text + start, at_ - start);
    char* end = nullptr;
    if (real) {
        const double value = std::strtod(spelling.c_str(), &end);
        // The whole spelling must be consumed: "1.2.3" is gathered in one piece, but strtod stops
        // after "1.2", so it fails.
        if (end != spelling.c_str() + spelling.size()) return Fail();
        // A real number becomes a list of one entry, so the parser handles text and binary floats
        // alike.
        token.kind = XTokenKind::FloatList;
        token.floats.push_back(static_cast<float>(value));
    } else {
        const long long value = std::strtoll(spelling.c_str(), &end, 10);
        if (end != spelling.c_str() + spelling.size()) return Fail();
        token.kind = XTokenKind::Integer;
        // Keeps the low 32 bits, so -1 becomes 0xFFFFFFFF; reading it as signed again gives -1
        // back.
        token.integers.push_back(static_cast<DWORD>(value));
    }
    return true;
}

bool XLexer::TextGuid(XToken& token) {
    // <XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX>
    constexpr std::size_t kLength = 38;
    // 32 hex digits, 4 hyphens and 2 angle brackets make 38. The caller has already seen the '<'.
    if (size_ - at_ < kLength) return Fail();
    const char* text = reinterpret_cast<const char*>(data_ + at_);
    if (text[kLength - 1] != '>') return Fail();
    std::uint8_t bytes[16];
    std::size_t digit = 0;
    for (std::size_t i = 1; i + 1 < kLength; ++i) {
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (text[i] != '-') return Fail();
            continue;
        }
        const int value = HexValue(text[i]);
        if (value < 0) return Fail();
        // digit counts hex digits without the hyphens. The even one sets the high half and the odd
        // one adds the low half: "3D" gives 0x30, then 0x3D.
        if (digit % 2 == 0)
            bytes[digit / 2] = static_cast<std::uint8_t>(value << 4);
        else
            bytes[digit / 2] = static_cast<std::uint8_t>(bytes[digit / 2] | value);
        ++digit;
    }
    token.kind = XTokenKind::Guid;
    // The text spells the first three fields with the highest byte first, whereas the binary
    // record has the lowest first. Building them this way gives the same GUID from either form.
    token.guid.Data1 = (static_cast<DWORD>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
    token.guid.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    token.guid.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    std::memcpy(token.guid.Data4, bytes + 8, 8);
    at_ += kLength;
    return true;
}

}  // namespace driftglow::d3dx9
