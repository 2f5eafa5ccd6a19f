// Reading the dialogs of the resource script.
#include "tools/rescomp/dialog_script.h"

#include <cstring>

#include "tools/rescomp/script_text.h"

namespace rescomp {
namespace {

using driftglow::dialog_template::DialogTemplate;
using driftglow::dialog_template::ItemTemplate;
using driftglow::dialog_template::NameOrOrdinal;

// Builds a dialog template from the lines of a DIALOG block. The opening line yields a DialogItem
// with id and rectangle, and the later lines then change that same template one at a time, setting
// its style, caption or font or appending a control. Lines are split into words that remember
// whether they were quoted, which separates keywords and names from texts. Failures set problem
// and stop the read, so the caller should drop the dialog then. Controls keep the order of the
// script.
constexpr std::uint32_t kChildStyle = 0x40000000;
constexpr std::uint32_t kVisibleStyle = 0x10000000;

// A name and the bits it stands for. A value may be 0, as for SS_LEFT, or hold several bits, as
// for DS_SHELLFONT, which is DS_SETFONT and DS_FIXEDSYS together.
struct StyleName {
    const char* name;
    std::uint32_t value;
};

// The window, dialog and control styles a template may name.
constexpr StyleName kStyleNames[] = {
    {"WS_POPUP", 0x80000000},
    {"WS_CHILD", kChildStyle},
    {"WS_VISIBLE", kVisibleStyle},
    {"WS_DISABLED", 0x08000000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000},
    {"DS_3DLOOK", 0x0004},
    {"DS_FIXEDSYS", 0x0008},
    {"DS_SETFONT", 0x0040},
    {"DS_MODALFRAME", 0x0080},
    {"DS_CENTER", 0x0800},
    {"DS_CONTEXTHELP", 0x2000},
    {"DS_SHELLFONT", 0x0048},
    {"BS_PUSHBUTTON", 0x0},
    {"BS_DEFPUSHBUTTON", 0x1},
    {"BS_CHECKBOX", 0x2},
    {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4},
    {"BS_GROUPBOX", 0x7},
    {"BS_AUTORADIOBUTTON", 0x9},
    {"SS_LEFT", 0x0},
    {"SS_CENTER", 0x1},
    {"SS_RIGHT", 0x2},
    {"SS_BLACKFRAME", 0x7},
    {"SS_NOPREFIX", 0x80},
    {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_HASSTRINGS", 0x200},
    {"TBS_AUTOTICKS", 0x1},
    {"TBS_BOTH", 0x8},
    {"TCS_TABS", 0x0},
};

struct ClassName {
    const char* name;
    std::uint16_t ordinal;
};

// The classes that may be written without quotes; other classes have to be given as quoted names.
constexpr ClassName kClassNames[] = {
    {"BUTTON", driftglow::dialog_template::kButtonClass},
    {"EDIT", driftglow::dialog_template::kEditClass},
    {"STATIC", driftglow::dialog_template::kStaticClass},
    {"LISTBOX", driftglow::dialog_template::kListBoxClass},
    {"SCROLLBAR", driftglow::dialog_template::kScrollBarClass},
    {"COMBOBOX", driftglow::dialog_template::kComboBoxClass},
};

// Styles from words[first...]: names or numbers or-ed together; "NOT name" clears one.
bool ReadStyles(const std::vector<Word>& words, size_t first, std::uint32_t& style, std::string& problem) {
    // Works on the style passed in, so the caller's starting bits survive unless a NOT clears
    // them. Words apply from left to right, and a later one can undo an earlier one.
    for (size_t i = first; i < words.size(); ++i) {
        const bool clear = words[i].text == "NOT" && !words[i].quoted;
        // NOT uses up the next word as well, so the index moves on here; a NOT at the end of the
        // line has nothing to clear.
        if (clear && ++i == words.size()) {
            problem = "NOT without a style";
            return false;
        }
        // Optional rather than 0 for "not found", because 0 is the proper value of names such as
        // BS_PUSHBUTTON.
        std::optional<std::uint32_t> value;
        for (const StyleName& known : kStyleNames) {
            if (!words[i].quoted && words[i].text == known.name) {
                value = known.value;
            }
        }
        // A number counts only when no name matched. Quoted words match neither way and end up as
        // unknown styles.
        if (const std::optional<std::int64_t> number = ReadNumber(words[i].text);
            !value && number && *number >= 0 && !words[i].quoted) {
            value = static_cast<std::uint32_t>(*number);
        }
        if (!value) {
            problem = "unknown style " + words[i].text;
            return false;
        }
        // Clearing removes the whole value: NOT DS_SHELLFONT takes away both 0x40 and 0x08.
        style = clear ? style & ~*value : style | *value;
    }
    return true;
}

// Four numbers x y w h from words[first...].
bool ReadRectangle(const std::vector<Word>& words, size_t first, std::int16_t (&values)[4], std::string& problem) {
    for (int i = 0; i < 4; ++i) {
        // The size test comes first, so a line that is too short gives the error below instead of
        // a read past the end.
        const std::optional<std::int64_t> number =
            first + i < words.size() && !words[first + i].quoted ? ReadNumber(words[first + i].text) : std::nullopt;
        // Checked while still 64-bit, because the cast would wrap: 40000 would turn into -25536.
        if (!number || *number < -32768 || *number > 32767) {
            problem = "expected x, y, width and height in dialog units";
            return false;
        }
        values[i] = static_cast<std::int16_t>(*number);
    }
    return true;
}

bool ReadControl(const std::vector<Word>& words, const IdNames& names, DialogTemplate& dialog, std::string& problem) {
    // Eight words are the keyword, id, class, text and four numbers, at indexes 0 to 7; styles are
    // optional and start at index 8.
    if (words.size() < 8) {
        problem = "CONTROL needs an id, a class, a text and x, y, width, height";
        return false;
    }
    ItemTemplate item;
    // -1 (no id) is a number; any other id may be a name from IDS.
    std::optional<std::int64_t> id;
    if (!words[1].quoted) {
        // ReadIdOrName yields an unsigned 16-bit id and so cannot give -1; ReadNumber is the
        // second try that lets -1 through, and the range check below limits what else it may
        // return.
        const std::optional<std::uint16_t> named = ReadIdOrName(words[1].text, names);
        id = named ? std::optional<std::int64_t>(*named) : ReadNumber(words[1].text);
    }
    if (!id || *id < -1 || *id > 0xFFFF) {
        problem = "a control id is -1 to 65535 or a name from IDS";
        return false;
    }
    item.id = static_cast<std::int32_t>(*id);
    if (words[2].quoted) {
        item.windowClass.name = words[2].text;
    } else {
        for (const ClassName& known : kClassNames) {
            // The loop runs through the whole table, so a row that does not match must keep the
            // ordinal found earlier. An ordinal still 0 afterwards means no row matched.
            item.windowClass.ordinal = words[2].text == known.name ? known.ordinal : item.windowClass.ordinal;
        }
        if (item.windowClass.ordinal == 0) {
            problem = "unknown control class " + words[2].text;
            return false;
        }
    }
    // A control without text still needs "" here, or the numbers after it would move out of place.
    if (!words[3].quoted) {
        problem = "expected the control's text in double quotes";
        return false;
    }
    item.text = words[3].text;
    std::int16_t rectangle[4];
    // These bits must be set before ReadStyles so that NOT WS_VISIBLE can remove one.
    // BS_AUTOCHECKBOX WS_TABSTOP gives 0x50000000 | 0x3 | 0x10000 = 0x50010003.
    item.style = kChildStyle | kVisibleStyle;
    if (!ReadRectangle(words, 4, rectangle, problem) || !ReadStyles(words, 8, item.style, problem)) {
        return false;
    }
    item.x = rectangle[0];
    item.y = rectangle[1];
    item.cx = rectangle[2];
    item.cy = rectangle[3];
    // The extended template stores its number of controls in 16 bits, so 65535 is the most it can
    // hold.
    if (dialog.items.size() == 0xFFFF) {
        problem = "too many controls";
        return false;
    }
    // Appended only after the whole line has been accepted, so a bad CONTROL line leaves the list
    // of controls as it was.
    dialog.items.push_back(std::move(item));
    return true;
}

}  // namespace

std::optional<DialogItem> ReadDialogStart(std::string_view line, const IdNames& names, std::string& problem) {
    const std::optional<std::vector<Word>> words = SplitWords(line, problem);
    if (!words) {
        return std::nullopt;
    }
    // Exactly six words are needed: DIALOG, the id and four numbers. That also guarantees
    // ReadRectangle its four words.
    const std::optional<std::uint16_t> id =
        words->size() == 6 && !(*words)[1].quoted ? ReadIdOrName((*words)[1].text, names) : std::nullopt;
    std::int16_t rectangle[4];
    if (!id) {
        problem = "expected DIALOG id x y width height (the id a number or a name from IDS)";
        return std::nullopt;
    }
    if (!ReadRectangle(*words, 2, rectangle, problem)) {
        return std::nullopt;
    }
    DialogItem item{*id, {}};
    item.dialog.x = rectangle[0];
    item.dialog.y = rectangle[1];
    item.dialog.cx = rectangle[2];
    item.dialog.cy = rectangle[3];
    return item;
}

bool ReadDialogLine(std::string_view line, const IdNames& names, DialogTemplate& dialog, std::string& problem) {
    const std::optional<std::vector<Word>> words = SplitWords(line, problem);
    if (!words) {
        return false;
    }
    // Relies on the line having at least one word; ParseResourceScript skips blank lines before
    // calling this.
    const std::string& keyword = (*words)[0].text;
    if (keyword == "STYLE") {
        // Starts from 0 so that the script's styles replace what the template held before; a
        // second STYLE line therefore replaces the first instead of adding to it.
        dialog.style = 0;
        return ReadStyles(*words, 1, dialog.style, problem);
    }
    // A CAPTION or FONT line of the wrong shape does not match its branch and falls through to the
    // general message at the end.
    if (keyword == "CAPTION" && words->size() == 2 && (*words)[1].quoted) {
        dialog.caption = (*words)[1].text;
        return true;
    }
    if (keyword == "FONT" && words->size() == 3 && (*words)[2].quoted) {
        const std::optional<std::uint16_t> points = ReadId((*words)[1].text);
        if (!points || *points == 0) {
            problem = "expected FONT points \"typeface\"";
            return false;
        }
        dialog.pointSize = *points;
        // The script has no words for weight and character set, so they are fixed here for any
        // dialog with a FONT line.
        dialog.weight = 400;
        dialog.charset = 1;  // DEFAULT_CHARSET
        // A typeface that is not empty is what makes ParseResourceScript insist on DS_SETFONT at
        // the dialog's END.
        dialog.typeface = (*words)[2].text;
        return true;
    }
    if (keyword == "CONTROL") {
        return ReadControl(*words, names, dialog, problem);
    }
    problem = "expected STYLE, CAPTION \"text\", FONT points \"typeface\", CONTROL or END";
    return false;
}

}  // namespace rescomp
