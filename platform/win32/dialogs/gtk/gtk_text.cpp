// Texts for GTK: UTF-8 and mnemonic labels.
#include "gtk/gtk_dialog_parts.h"

namespace driftglow::win32::gtk_parts {

// Turns Windows-style label text into what GTK expects. MnemonicLabel and PlainLabel deal with '&'
// on the single-byte text first and pass the result through Utf8, which reads each byte as one
// Latin-1 character.
std::string Utf8(const std::string& text) {
    std::string utf8;
    for (unsigned char c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // 0xE9 becomes the two bytes 0xC3 0xA9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string MnemonicLabel(const std::string& text) {
    std::string label;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // "&Save && Exit" becomes "_Save & Exit".
            const bool doubled = i + 1 < text.size() && text[i + 1] == '&';
            label += doubled ? "&" : "_";
            i += doubled ? 1 : 0;
        } else if (text[i] == '_') {
            label += "__";
        } else {
            label += text[i];
        }
    }
    return Utf8(label);
}

std::string PlainLabel(const std::string& text) {
    std::string label;
    for (size_t i = 0; i < text.size(); ++i) {
        // ++i is reached only for a doubled '&', so one of the pair is kept.
        if (text[i] != '&' || (i + 1 < text.size() && text[i + 1] == '&' && ++i)) {
            label += text[i];
        }
    }
    return Utf8(label);
}

}  // namespace driftglow::win32::gtk_parts
