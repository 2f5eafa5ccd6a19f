// Reading the words, texts and numbers of the resource script.
#include "tools/rescomp/script_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace rescomp {
namespace {

// Turns raw script text into checked values, reporting refusal through an empty optional.
// SplitWords cuts a line into words and hands each quoted stretch to ReadQuoted, which resolves
// its escapes with the help of HexDigit. Ids and numbers are read separately: ReadIdOrName picks
// between a name lookup and ReadId by the shape of the text. The functions keep no state between
// calls, and the two that take a problem string write to it only when they refuse.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The cast matters because isspace is undefined for negative values, which a plain char above 0x7F
// can be.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// The result is a view into the caller's characters, so it must not outlive them. Text made up of
// blanks alone ends as an empty view.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::string> ReadQuoted(std::string_view text, std::string& problem) {
    // The size test refuses a lone quote, which would otherwise count as both the opening and the
    // closing one.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        problem = "expected a text in double quotes";
        return std::nullopt;
    }
    text = text.substr(1, text.size() - 2);
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            problem = "unescaped double quote inside a text";
            return std::nullopt;
        }
        if (c != '\\') {
            result += c;
            continue;
        }
        if (++i == text.size()) {
            problem = "text ends in a backslash";
            return std::nullopt;
        }
        switch (text[i]) {
        case '"': result += '"'; break;
        case '\\': result += '\\'; break;
        case 'n': result += '\n'; break;
        case 't': result += '\t'; break;
        case 'x': {
            // A digit beyond the end reads as -1, so a cut-off escape is refused by the same test
            // as a wrong digit. Exactly two digits are taken: \x414 gives 4 * 16 + 1 = 65, the
            // letter A, followed by a plain 4.
            const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0 || (high == 0 && low == 0)) {
                problem = "\\x needs two hex digits of a byte other than 0";
                return std::nullopt;
            }
            result += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default: problem = std::string("unknown escape \\") + text[i]; return std::nullopt;
        }
    }
    return result;
}

std::optional<std::uint16_t> ReadId(std::string_view text) {
    // Checking for digits first keeps out the signs and leading blanks strtol would accept, and
    // five digits cannot overflow a long. So 00007 reads as 7, while 65536 passes here and fails
    // the range test below.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const long value = std::strtol(std::string(text).c_str(), nullptr, 10);
    if (value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

bool IsIdName(std::string_view text) {
    const auto wordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    return !text.empty() && !std::isdigit(static_cast<unsigned char>(text.front())) &&
           std::all_of(text.begin(), text.end(), wordCharacter);
}

std::optional<std::uint16_t> ReadIdOrName(std::string_view text, const IdNames& names) {
    // A name cannot start with a digit and an id must, so no text fits both forms. If the list
    // holds a name twice, the first entry wins.
    if (!IsIdName(text)) return ReadId(text);
    const auto named =
        std::find_if(names.begin(), names.end(), [&](const NamedId& entry) { return entry.name == text; });
    if (named == names.end()) return std::nullopt;
    return named->id;
}

std::optional<std::int64_t> ReadNumber(std::string_view text) {
    const std::string copy(text);
    if (copy.empty() || copy.size() > 12) {
        return std::nullopt;
    }
    // Only an unsigned 0x prefix selects base 16; -0x10 is parsed as decimal, stops at the x and
    // is refused.
    const bool hex = copy.size() > 2 && copy[0] == '0' && (copy[1] == 'x' || copy[1] == 'X');
    char* end = nullptr;
    const long long value = std::strtoll(copy.c_str(), &end, hex ? 16 : 10);
    // The range runs from the lowest signed to the highest unsigned 32-bit value, which is why the
    // result needs 64 bits.
    if (*end != '\0' || !(std::isdigit(static_cast<unsigned char>(copy.back())) || hex) || value < -0x80000000LL ||
        value > 0xFFFFFFFFLL) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<Word>> SplitWords(std::string_view line, std::string& problem) {
    std::vector<Word> words;
    size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        if (i == line.size()) {
            return words;
        }
        const size_t start = i;
        if (line[i] != '"') {
            while (i < line.size() && !IsBlank(line[i])) {
                ++i;
            }
            words.push_back({std::string(line.substr(start, i - start)), false});
            continue;
        }
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            // Stepping over the character after a backslash keeps an escaped quote from ending the
            // text. After a final backslash this moves i past the end of the line, hence the >=
            // test below.
            i += line[i] == '\\' ? 1 : 0;
        }
        if (i >= line.size()) {
            problem = "text without its closing double quote";
            return std::nullopt;
        }
        ++i;
        // The slice includes both quotes, as ReadQuoted requires. No blank is needed after the
        // closing quote: "a"b gives the quoted word a and then the bare word b.
        std::optional<std::string> text = ReadQuoted(line.substr(start, i - start), problem);
        if (!text) {
            return std::nullopt;
        }
        words.push_back({std::move(*text), true});
    }
}

}  // namespace rescomp
