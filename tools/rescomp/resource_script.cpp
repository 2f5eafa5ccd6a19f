// Reading the resource script.
#include "tools/rescomp/resource_script.h"

#include <algorithm>

#include "tools/rescomp/script_text.h"

namespace rescomp {
namespace {

// One "id "text"" line of the string table.
std::optional<StringItem> ReadStringItem(std::string_view line, std::string& problem) {
    const size_t blank = line.find_first_of(" \t");
    // If there is no blank, this takes the whole line as the id; the test below then refuses the
    // line before substr could be called with npos, which would throw.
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

// One "name id" line of the IDS block.
std::optional<NamedId> ReadNamedId(std::string_view line, const IdNames& names, std::string& problem) {
    const std::optional<std::vector<Word>> words = SplitWords(line, problem);
    if (!words) return std::nullopt;
    // The id must be a plain number here: ReadId gets no list of names, so one name cannot be
    // defined through another.
    const std::optional<std::uint16_t> id =
        words->size() == 2 && !(*words)[1].quoted ? ReadId((*words)[1].text) : std::nullopt;
    if (!id || (*words)[0].quoted || !IsIdName((*words)[0].text)) {
        problem = "expected a name (letters, digits and _, not first a digit) and an id from 0 to 65535";
        return std::nullopt;
    }
    // IsIdName has ruled out a leading digit, so a result here means the name is already in the
    // list. Only names are compared, so two names may share one id.
    if (ReadIdOrName((*words)[0].text, names)) {
        problem = "the name " + (*words)[0].text + " is given twice";
        return std::nullopt;
    }
    return NamedId{(*words)[0].text, *id};
}

// Sorts by id; the first id that appears twice, if any.
template <typename Item>
std::optional<std::uint16_t> SortAndFindRepeat(std::vector<Item>& items) {
    // Sorting puts equal ids side by side, so one pass over neighbours finds a repeat, and the one
    // reported is the smallest: 7, 3, 7, 3 gives 3.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i].id == items[i - 1].id) {
            return items[i].id;
        }
    }
    return std::nullopt;
}

// The block the parser is in. Blocks do not nest: an opening keyword is recognised only in None,
// and END leads back there.
enum class Block { None, Ids, StringTable, Dialog, Accelerators };

}  // namespace

// Walks the text line by line with block as its state. An opening line of a dialog or accelerator
// table appends a new element, and the lines after it work on the last element of that list.
// Sorting must wait until the end, because it would change which element is last.
std::optional<ResourceScript> ParseResourceScript(std::string_view text, std::string& error) {
    ResourceScript script;
    Block block = Block::None;
    size_t lineNumber = 0;
    // Captures lineNumber by reference, so the message gives the line being read at the time of
    // the call.
    auto fail = [&](const std::string& problem) {
        error = "line " + std::to_string(lineNumber) + ": " + problem;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // Drops the line and its newline; a last line without a newline uses up the rest, which
        // ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Skipped in any block, but already counted, so line numbers in messages match the file. A
        // # further along a line does not start a comment here.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::string problem;
        if (block == Block::None) {
            if (line == "IDS") {
                block = Block::Ids;
            } else if (line == "STRINGTABLE") {
                block = Block::StringTable;
            } else if (line.starts_with("DIALOG ")) {
                // Names are looked up among the ids read so far, which is why an IDS block has to
                // stand before the first use of its names.
                std::optional<DialogItem> dialog = ReadDialogStart(line, script.ids, problem);
                if (!dialog) {
                    return fail(problem);
                }
                script.dialogs.push_back(std::move(*dialog));
                block = Block::Dialog;
            } else if (line.starts_with("ACCELERATORS")) {
                std::optional<AcceleratorTable> table = ReadAcceleratorStart(line, script.ids, problem);
                if (!table) {
                    return fail(problem);
                }
                script.accelerators.push_back(std::move(*table));
                block = Block::Accelerators;
            } else {
                return fail("expected IDS, STRINGTABLE, DIALOG or ACCELERATORS, found \"" + std::string(line) + "\"");
            }
            continue;
        }
        // Tested before the block's own lines, so END closes whichever block is open and is never
        // passed to a line reader.
        if (line == "END") {
            // Null while no dialog has been read; the test for Block::Dialog below guards its use,
            // since that state is entered only after a dialog was appended.
            const auto& dialog = script.dialogs.empty() ? nullptr : &script.dialogs.back().dialog;
            // Checked only now because STYLE and FONT may come in either order. The template
            // format carries font fields only when DS_SETFONT is set.
            if (block == Block::Dialog && !dialog->typeface.empty() &&
                !(dialog->style & driftglow::dialog_template::kSetFontStyle)) {
                return fail("a dialog with a FONT needs the style DS_SETFONT");
            }
            // The end of the table is marked on its last entry, so a table without entries could
            // not carry the mark.
            if (block == Block::Accelerators && script.accelerators.back().items.empty()) {
                return fail("an accelerator table needs at least one entry");
            }
            block = Block::None;
            continue;
        }
        if (block == Block::Dialog) {
            if (!ReadDialogLine(line, script.ids, script.dialogs.back().dialog, problem)) {
                return fail(problem);
            }
            continue;
        }
        if (block == Block::Ids) {
            std::optional<NamedId> named = ReadNamedId(line, script.ids, problem);
            if (!named) {
                return fail(problem);
            }
            script.ids.push_back(std::move(*named));
            continue;
        }
        if (block == Block::Accelerators) {
            std::optional<AcceleratorItem> item = ReadAcceleratorItem(line, script.ids, problem);
            if (!item) {
                return fail(problem);
            }
            script.accelerators.back().items.push_back(*item);
            continue;
        }
        // Only the string table is left at this point, as the other blocks have been handled
        // above.
        std::optional<StringItem> item = ReadStringItem(line, problem);
        if (!item) {
            return fail(problem);
        }
        script.strings.push_back(std::move(*item));
    }
    // The text ran out inside a block. The number in the message is that of the last line, not of
    // the line that opened the block.
    if (block != Block::None) {
        return fail(block == Block::Ids           ? "IDS without END"
                    : block == Block::StringTable ? "STRINGTABLE without END"
                    : block == Block::Dialog      ? "DIALOG without END"
                                                  : "ACCELERATORS without END");
    }
    // Repeats are looked for across the whole script, so two STRINGTABLE blocks may not share an
    // id. The line numbers are gone by now, and the message names the id instead.
    if (const auto repeated = SortAndFindRepeat(script.strings)) {
        error = "string id " + std::to_string(*repeated) + " appears twice";
        return std::nullopt;
    }
    // Strings, dialogs and accelerator tables are checked separately, so a dialog and a string may
    // have the same id.
    if (const auto repeated = SortAndFindRepeat(script.dialogs)) {
        error = "dialog id " + std::to_string(*repeated) + " appears twice";
        return std::nullopt;
    }
    if (const auto repeated = SortAndFindRepeat(script.accelerators)) {
        error = "accelerator table " + std::to_string(*repeated) + " appears twice";
        return std::nullopt;
    }
    return script;
}

}  // namespace rescomp
