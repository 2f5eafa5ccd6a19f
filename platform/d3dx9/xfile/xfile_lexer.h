// Splits an uncompressed X-file body (the bytes after the 16-byte header) into tokens, from the
// binary token stream or from the text form. Every record length is checked against the bytes
// that remain before anything is read or allocated, so hostile counts end in an error.
#pragma once

#include "platform/d3dx9/xfile_tokens.h"

#include <cstddef>

namespace driftglow::d3dx9 {

class XLexer {
public:
    enum class Format { Binary, Text };

    // floatBytes is 4 or 8: the width of binary float-list entries ("0032" or "0064").
    XLexer(const BYTE* data, std::size_t size, Format format, unsigned floatBytes);

    // The next token; false at the end of the body or on malformed input (then Failed()).
    bool Next(XToken& token);
    bool Failed() const { return failed_; }

private:
    bool NextBinary(XToken& token);
    bool NextText(XToken& token);
    bool TextNumber(XToken& token);
    bool TextGuid(XToken& token);
    bool Fail();

    const BYTE* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    Format format_;
    unsigned floatBytes_;
    bool failed_ = false;
};

}  // namespace driftglow::d3dx9
