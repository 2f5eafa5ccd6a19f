// Reading the resource script.
#include "tools/rescomp/resource_script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace rescomp {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A double-quoted text that makes up the rest of the line.
std::optional<std::string> ReadQuoted(std::string_view text, std::string& problem) {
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
            default:
                problem = std::string("unknown escape \\") + text[i];
                return std::nullopt;
        }
    }
    return result;
}

std::optional<std::uint16_t> ReadId(std::string_view text) {
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const long value = std::strtol(std::string(text).c_str(), nullptr, 10);
    if (value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// One "id "text"" line of the string table.
std::optional<StringItem> ReadStringItem(std::string_view line, std::string& problem) {
    const size_t blank = line.find_first_of(" \t");
    const std::optional<std::uint16_t> id = ReadId(line.substr(0, blank));
    if (!id || blank == std::string_view::npos) {
        problem = "expected an id from 0 to 65535 and a text";
        return std::nullopt;
    }
    std::optional<std::string> text = ReadQuoted(Trim(line.substr(blank)), problem);
    if (!text) {
        return std::nullopt;
    }
    return StringItem{*id, std::move(*text)};
}

}  // namespace

std::optional<ResourceScript> ParseResourceScript(std::string_view text, std::string& error) {
    ResourceScript script;
    bool inStringTable = false;
    size_t lineNumber = 0;
    auto fail = [&](const std::string& problem) {
        error = "line " + std::to_string(lineNumber) + ": " + problem;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (!inStringTable) {
            if (line != "STRINGTABLE") {
                return fail("expected STRINGTABLE, found \"" + std::string(line) + "\"");
            }
            inStringTable = true;
            continue;
        }
        if (line == "END") {
            inStringTable = false;
            continue;
        }
        std::string problem;
        std::optional<StringItem> item = ReadStringItem(line, problem);
        if (!item) {
            return fail(problem);
        }
        script.strings.push_back(std::move(*item));
    }
    if (inStringTable) {
        return fail("STRINGTABLE without END");
    }
    std::stable_sort(script.strings.begin(), script.strings.end(),
                     [](const StringItem& a, const StringItem& b) { return a.id < b.id; });
    for (size_t i = 1; i < script.strings.size(); ++i) {
        if (script.strings[i].id == script.strings[i - 1].id) {
            error = "string id " + std::to_string(script.strings[i].id) + " appears twice";
            return std::nullopt;
        }
    }
    return script;
}

}  // namespace rescomp
