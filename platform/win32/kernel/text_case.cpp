// Case folding for the names the layer compares without case.
#include "kernel/text_case.h"

namespace driftglow::win32 {
namespace {

std::string MapLetters(std::string_view text, char from, char to) {
    std::string result(text);
    for (char& c : result) {
        if (c >= from && c < from + 26) {
            c = static_cast<char>(c - from + to);
        }
    }
    return result;
}

}  // namespace

std::string FoldCase(std::string_view text) { return MapLetters(text, 'A', 'a'); }

std::string UpperCase(std::string_view text) { return MapLetters(text, 'a', 'A'); }

}  // namespace driftglow::win32
