// Effect-file tokenizer.
#include "effect/effect_tokens.h"

#include <string>

namespace driftglow::d3dx9 {
namespace {

// Cuts effect text into tokens with one forward pass over a view of the caller's text, which must
// outlive the tokenizer. Next first skips blanks and comments, then picks the token type from the
// character at the current position, handing "<<<" over to ReadProgramBody. The position and line
// counter are shared by these methods, so code that moves past a newline must also count it.
// Errors come back as Invalid tokens whose text is the message.
bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigit(c); }
// Letters count as number characters, so "1.5f" or "0x10" stays one token. Whether the text is a
// valid number is not checked here.
bool IsNumberChar(char c) { return IsIdentifierChar(c) || c == '.' || c == '+' || c == '-'; }

}  // namespace

void EffectTokenizer::SkipSpaceAndComments() {
    while (position_ < text_.size()) {
        const char c = text_[position_];
        if (c == '\n') {
            ++line_;
            ++position_;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++position_;
        } else if (text_.substr(position_, 2) == "//") {
            // Stops on the newline instead of passing it, so the outer loop counts the line.
            while (position_ < text_.size() && text_[position_] != '\n') {
                ++position_;
            }
        } else if (text_.substr(position_, 2) == "/*") {
            const std::size_t close = text_.find("*/", position_ + 2);
            const std::size_t stop = close == std::string_view::npos ? text_.size() : close + 2;
            for (; position_ < stop; ++position_) {
                line_ += text_[position_] == '\n' ? 1 : 0;
            }
        } else {
            return;
        }
    }
}

Token EffectTokenizer::ReadProgramBody(int markerLine) {
    // The body starts on the line after the marker, so GLSL's "#version" stays its first line.
    const std::size_t lineEnd = text_.find('\n', position_);
    const std::size_t close = text_.find(">>>", position_);
    if (lineEnd == std::string_view::npos || close == std::string_view::npos || close < lineEnd) {
        // Moving to the end makes the following call return End, so a body without proper markers
        // is not split into stray tokens.
        position_ = text_.size();
        return {TokenKind::Invalid, "a program body needs \"<<<\" at the end of a line and a closing \">>>\"",
                markerLine};
    }
    for (std::size_t i = position_; i < close; ++i) {
        line_ += text_[i] == '\n' ? 1 : 0;
    }
    Token body{TokenKind::ProgramBody, std::string(text_.substr(lineEnd + 1, close - lineEnd - 1)), markerLine + 1};
    position_ = close + 3;
    return body;
}

Token EffectTokenizer::Next() {
    SkipSpaceAndComments();
    if (position_ >= text_.size()) {
        return {TokenKind::End, "end of file", line_};
    }
    const std::size_t start = position_;
    const char c = text_[position_];
    if (text_.substr(position_, 3) == "<<<") {
        position_ += 3;
        return ReadProgramBody(line_);
    }
    if (IsIdentifierStart(c)) {
        while (position_ < text_.size() && IsIdentifierChar(text_[position_])) {
            ++position_;
        }
        return {TokenKind::Identifier, std::string(text_.substr(start, position_ - start)), line_};
    }
    // A leading '-' or '.' starts a number if a digit or '.' follows, as in "-2" or ".5"; a lone
    // '-' ends up as an Invalid token.
    if (IsDigit(c) || ((c == '-' || c == '.') && position_ + 1 < text_.size() &&
                       (IsDigit(text_[position_ + 1]) || text_[position_ + 1] == '.'))) {
        ++position_;
        // A sign continues the number just after an 'e' or 'E': "1e-5" is one token, while "3-2"
        // splits into "3" and "-2".
        while (position_ < text_.size() && IsNumberChar(text_[position_]) &&
               !((text_[position_] == '+' || text_[position_] == '-') &&
                 !(text_[position_ - 1] == 'e' || text_[position_ - 1] == 'E'))) {
            ++position_;
        }
        return {TokenKind::Number, std::string(text_.substr(start, position_ - start)), line_};
    }
    ++position_;
    const std::string symbol(1, c);
    if (symbol.find_first_of("{}[];=,") == std::string::npos) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes outside printable ASCII are shown by number, so the message itself stays readable.
        const std::string shown = byte >= 0x20 && byte < 0x7F ? "'" + symbol + "'" : "byte " + std::to_string(byte);
        return {TokenKind::Invalid, "unexpected character " + shown, line_};
    }
    return {TokenKind::Symbol, symbol, line_};
}

}  // namespace driftglow::d3dx9
