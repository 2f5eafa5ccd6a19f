// The xscreensaver settings file and the man page say what the settings table says: each
// setting's option with its range and default, and no option the saver would refuse. The
// checks are shown to catch files that drifted from the table.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_options.h"
#include "app/settings_table.h"

using driftglow::app::kSettingRows;
using driftglow::app::ParseRunOptions;
using driftglow::app::RunOptions;
using driftglow::app::SettingKind;
using driftglow::app::SettingRow;

namespace {

// A file that cannot be opened gives an empty string rather than an error, so callers have to
// check for that themselves.
std::string ReadSource(const std::string& path) {
    std::ifstream file(std::string(DRIFTGLOW_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

using Attributes = std::map<std::string, std::string>;

// The attributes of every <tag .../> element in the text.
std::vector<Attributes> Elements(const std::string& xml, const std::string& tag) {
    std::vector<Attributes> found;
    // A small pattern instead of an XML parser. The whitespace after the tag keeps "number" from
    // matching a longer tag name, and an element may run over several lines. It must close itself
    // with "/>" and have no ">" inside an attribute value.
    const std::regex element("<" + tag + "\\s([^>]*)/>");
    const std::regex attribute("([-_a-zA-Z]+)=\"([^\"]*)\"");
    for (auto e = std::sregex_iterator(xml.begin(), xml.end(), element); e != std::sregex_iterator(); ++e) {
        // A named copy, because the inner iterator keeps pointing into the string it walks; a
        // temporary would be gone after the first step.
        const std::string body = (*e)[1];
        Attributes attributes;
        for (auto a = std::sregex_iterator(body.begin(), body.end(), attribute); a != std::sregex_iterator(); ++a)
            attributes[(*a)[1]] = (*a)[2];
        found.push_back(attributes);
    }
    return found;
}

// Whether the saver runs with these arguments rather than refusing them.
bool SaverTakes(const std::vector<std::string>& arguments) {
    // Any action other than Run counts as a refusal.
    return ParseRunOptions(arguments, nullptr).action == RunOptions::Action::Run;
}

// What the xscreensaver settings file gets wrong about the table.
std::vector<std::string> HackSettingsProblems(const std::string& xml) {
    // Checked in both directions: first each table row must have its element in the file, then
    // each element's arguments must be ones the saver accepts. The first pass finds missing or
    // wrong entries, the second finds options that the table no longer has.
    std::vector<std::string> problems;
    const std::vector<Attributes> numbers = Elements(xml, "number"), booleans = Elements(xml, "boolean");
    for (const SettingRow& row : kSettingRows) {
        // A row without an option cannot be given on the command line, so there is nothing to
        // document.
        if (row.option == nullptr) continue;
        const std::string option = std::string("--") + row.option;
        if (row.kind == SettingKind::Number) {
            // The "%" is where xscreensaver puts the chosen number. The lowest value is 0 for
            // every number, so the table only supplies the highest and the default.
            const Attributes expected{{"arg", option + " %"},
                                      {"low", "0"},
                                      {"high", std::to_string(row.highest)},
                                      {"default", std::to_string(row.defaultValue)}};
            bool matched = false;
            for (const Attributes& number : numbers) {
                if (number.count("arg") == 0 || number.at("arg") != expected.at("arg")) continue;
                // Set as soon as arg fits, even if other attributes are wrong. A "high" of 9
                // instead of 8 is thus reported as a wrong "high" and not also as a missing
                // element.
                matched = true;
                for (const auto& [name, value] : expected)
                    if (number.count(name) == 0 || number.at(name) != value)
                        problems.push_back(option + ": " + name + " is not \"" + value + "\"");
            }
            if (!matched) problems.push_back(option + ": no <number> with arg=\"" + option + " %\"");
        } else {
            // xscreensaver passes an option only when the box differs from its default.
            const bool on = row.defaultValue != 0;
            // A setting that is on by default needs an argument only when its box is cleared. For
            // glow, on by default, that is arg-unset="--no-glow"; a setting that is off by default
            // needs arg-set with the plain option.
            const std::string name = on ? "arg-unset" : "arg-set";
            const std::string value = on ? "--no-" + std::string(row.option) : option;
            bool matched = false;
            for (const Attributes& box : booleans) matched = matched || (box.count(name) != 0 && box.at(name) == value);
            if (!matched) problems.push_back(option + ": no <boolean> with " + name + "=\"" + value + "\"");
        }
    }
    for (const Attributes& element : numbers) {
        // A missing attribute is read as empty text, so the element is still tried below instead
        // of at() throwing.
        const std::string arg = element.count("arg") != 0 ? element.at("arg") : "";
        const std::string low = element.count("low") != 0 ? element.at("low") : "";
        const std::string high = element.count("high") != 0 ? element.at("high") : "";
        // Trying both ends of the range is enough to show that the saver knows the option and
        // accepts its limits.
        for (const std::string& value : {low, high}) {
            const std::string given = std::regex_replace(arg, std::regex("%"), value);
            // Splits at the first space, as a command line would: "--light %" with 0 becomes
            // "--light 0" and then the arguments "--light" and "0". Without a space, npos + 1
            // wraps to 0 and both arguments are the whole text.
            if (!SaverTakes({given.substr(0, given.find(' ')), given.substr(given.find(' ') + 1)}))
                problems.push_back("the saver refuses " + given);
        }
    }
    for (const Attributes& element : booleans) {
        // A box may carry either attribute or both, and each one present must be accepted by
        // itself.
        for (const char* name : {"arg-set", "arg-unset"}) {
            if (element.count(name) != 0 && !SaverTakes({element.at(name)}))
                problems.push_back("the saver refuses " + element.at(name));
        }
    }
    return problems;
}

// Whether the man page's line names `option` as a whole word ("\-\-glow", not "\-\-glows").
bool NamesOption(const std::string& line, const std::string& option) {
    // Goes on after a hit that is only the start of a longer word, since the whole word may still
    // come later in the line.
    for (std::size_t at = line.find(option); at != std::string::npos; at = line.find(option, at + 1)) {
        const std::size_t end = at + option.size();
        // Only the end of the word is checked. The start needs no check against the negated form:
        // "\-\-no\-glow" does not contain "\-\-glow".
        if (end == line.size() || line[end] == ' ' || line[end] == '"' || line[end] == ',') return true;
    }
    return false;
}

// The man page's entry whose tag line (the line after .TP) names `option` ("\-\-light"): the tag
// line and its paragraph; empty when there is none.
std::string ManEntry(const std::string& page, const std::string& option) {
    std::istringstream lines(page);
    std::string line, entry;
    // tagLine is true only for the line right after .TP; inEntry stays true from the matching tag
    // line to the end of the entry.
    bool tagLine = false, inEntry = false;
    while (std::getline(lines, line)) {
        if (line.rfind(".TP", 0) == 0 || line.rfind(".SH", 0) == 0) {
            // The next .TP or .SH closes the entry, so a later entry's range or default is never
            // taken for this one's.
            if (inEntry) break;
            tagLine = line.rfind(".TP", 0) == 0;
            continue;
        }
        // Only a tag line can open an entry. An option merely mentioned in another entry's
        // paragraph does not count.
        inEntry = inEntry || (tagLine && NamesOption(line, option));
        tagLine = false;
        if (inEntry) entry += line + "\n";
    }
    return entry;
}

// The option as the man page writes it: "--no-glow" is "\-\-no\-glow".
std::string ManSpelling(const std::string& option) { return std::regex_replace(option, std::regex("-"), R"(\-)"); }

// What the man page gets wrong about the table.
std::vector<std::string> ManPageProblems(const std::string& page) {
    std::vector<std::string> problems;
    for (const SettingRow& row : kSettingRows) {
        if (row.option == nullptr) continue;
        const std::string option = std::string("--") + row.option;
        const std::string entry = ManEntry(page, ManSpelling(option));
        // One problem is enough for a missing entry; going on would also report every text it
        // fails to contain.
        if (entry.empty()) {
            problems.push_back(option + ": no entry");
            continue;
        }
        std::vector<std::string> says;
        if (row.kind == SettingKind::Number) {
            // For a highest value of 8 and a default of 1 the entry must contain "0 to 8" and
            // "(stored default 1)". The closing parenthesis matters: without it a default of 2
            // would also be found in "20".
            says = {"0 to " + std::to_string(row.highest), "(stored default " + std::to_string(row.defaultValue) + ")"};
        } else {
            // An on/off setting must also show its negated form in the same entry, in the page's
            // spelling: "\-\-no\-glow" for glow.
            says = {ManSpelling("--no-" + std::string(row.option)),
                    std::string("(stored default ") + (row.defaultValue != 0 ? "on" : "off") + ")"};
        }
        for (const std::string& text : says)
            if (entry.find(text) == std::string::npos) problems.push_back(option + ": does not say " + text);
    }
    return problems;
}

// No problems give an empty string, so comparing with "" passes then and otherwise prints the
// whole list in the failure message.
std::string Join(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) text += problem + "\n";
    return text;
}

TEST(SettingsDocumentsTest, TheShippedFilesAgreeWithTheSettingsTable) {
    const std::string xml = ReadSource("packaging/driftglow.xml"), page = ReadSource("packaging/driftglow.6");
    // Stops here when a file could not be read, instead of reporting every setting as missing.
    ASSERT_FALSE(xml.empty());
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(Join(HackSettingsProblems(xml)), "");
    EXPECT_EQ(Join(ManPageProblems(page)), "");
}

// Each shipped file changed in one place the way a setting's change could leave it: the check
// must name the setting.
TEST(SettingsDocumentsTest, FilesThatDriftedFromTheTableAreCaught) {
    const std::string xml = ReadSource("packaging/driftglow.xml"), page = ReadSource("packaging/driftglow.6");
    // One edit to a shipped file, `from` replaced by `to`, and a piece of the problem text it must
    // lead to.
    struct Case {
        bool manPage;
        const char* from;
        const char* to;
        const char* problem;
    };
    // Renaming --light stands here twice because it must be caught from both sides: the table's
    // row loses its element, and the element left behind names an option the saver refuses.
    const Case cases[] = {
        {false, "low=\"0\" high=\"8\" default=\"1\"", "low=\"0\" high=\"9\" default=\"1\"", "--jellyfish: high"},
        {false, "high=\"10000\" default=\"2000\"", "high=\"10000\" default=\"3000\"", "--particles: default"},
        {false, "arg=\"--light %\"", "arg=\"--brightness %\"", "--light: no <number>"},
        {false, "arg=\"--light %\"", "arg=\"--brightness %\"", "the saver refuses --brightness 0"},
        {false, "arg-unset=\"--no-glow\"", "arg-set=\"--glow\"", "--glow: no <boolean>"},
        {false, "arg-set=\"--fps\"", "arg-set=\"--frames\"", "the saver refuses --frames"},
        {true, "0 to 8 (stored default 1)", "0 to 8 (stored default 2)",
         "--jellyfish: does not say (stored default 1)"},
        {true, "0 to 100 (stored default 20)", "0 to 10 (stored default 20)", "--light: does not say 0 to 100"},
        {true, ".BI \\-\\-particles \" n\"", ".BI \\-\\-snow \" n\"", "--particles: no entry"},
        {true, "(stored default on)", "(on by default)", "--glow: does not say (stored default on)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // A fresh copy for each case, so that edits do not add up.
        std::string text = c.manPage ? page : xml;
        const std::size_t at = text.find(c.from);
        // The edit must really apply. When a shipped file's wording or a default changes, `from`
        // no longer matches and the test fails here until the case is brought up to date.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        const std::string problems = Join(c.manPage ? ManPageProblems(text) : HackSettingsProblems(text));
        // Looks for the expected problem anywhere in the list, since one edit may cause several.
        EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
    }
}

}  // namespace
