// Splits effect-file text into tokens with their line numbers. Comments (// and /* */) are
// skipped; a program body between "<<<" and ">>>" is kept verbatim as one token.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace driftglow::d3dx9 {

enum class TokenKind { Identifier, Number, Symbol, ProgramBody, End, Invalid };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // the body of a ProgramBody starts after the marker's line
    int line = 1;      // line of the token's first character; for a body, of its first line
};

class EffectTokenizer {
public:
    explicit EffectTokenizer(std::string_view text) : text_(text) {}
    Token Next();

private:
    void SkipSpaceAndComments();
    Token ReadProgramBody(int markerLine);

    std::string_view text_;
    std::size_t position_ = 0;
    int line_ = 1;
};

}  // namespace driftglow::d3dx9
