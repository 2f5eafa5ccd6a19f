// Extended dialog templates: what the resource compiler writes reads back the same, broken
// templates are refused, and the executable's dialogs carry the ids, texts, kinds and positions
// the program's pages and dialogs rely on.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/win32/resources.h"
#include "platform/win32/templates/dialog_template.h"
#include "tools/rescomp/resource_script.h"

namespace {

namespace dt = driftglow::dialog_template;

// Builds dialog templates in memory and compares them with what Encode, Decode and the script
// parser give back, then checks the dialogs built into the running executable against fixed
// tables. SampleDialog feeds the round-trip, byte-layout and truncation tests. The script tests go
// from text through ParseResourceScript to the same DialogTemplate type, or to an error message.
// For the executable's dialogs, ExecutableDialog finds and decodes a resource by id and FindItem
// picks a control from the result. The tests share no mutable state, so they can run in any order.
dt::DialogTemplate SampleDialog() {
    dt::DialogTemplate dialog;
    dialog.helpId = 7;
    dialog.exStyle = 0x100;
    dialog.style = 0x80C800C8;  // popup, caption, set font, modal frame
    // A negative position shows whether coordinates keep their sign on the way through the 16-bit
    // fields.
    dialog.x = -3;
    dialog.y = 4;
    dialog.cx = 270;
    dialog.cy = 281;
    // Template text is stored as UTF-16, so a byte above 0x7F has to survive conversion in both
    // directions.
    dialog.caption = "Display Settings \xE9";
    dialog.pointSize = 8;
    dialog.weight = 400;
    dialog.charset = 1;
    dialog.typeface = "MS Shell Dlg";
    // A window class is given either by name with ordinal 0, as here, or by ordinal with an empty
    // name, as in the next two items. Both forms need a round trip because they are encoded
    // differently.
    dialog.items.push_back({0, 0, 0x50010000, 7, 7, 256, 201, 2000, {0, "SysTabControl32"}, "Tab1"});
    // The id -1 must come back as -1 and not as 65535; ids in extended templates are 32 bits wide.
    dialog.items.push_back({0, 0, 0x50000007, 7, 140, 231, 17, -1, {dt::kStaticClass, ""}, ""});
    dialog.items.push_back({3, 0, 0x50010001, 159, 259, 50, 14, 1, {dt::kButtonClass, ""}, "OK"});
    return dialog;
}

TEST(DialogTemplateTest, EncodedTemplatesDecodeToTheSameDialog) {
    dt::DialogTemplate withoutFont = SampleDialog();
    // An extended template holds size, weight, charset and typeface only when the set-font style
    // is on. With the style cleared the fields must be emptied too, or the decoded dialog could
    // not equal the one encoded.
    withoutFont.style &= ~dt::kSetFontStyle;
    withoutFont.pointSize = withoutFont.weight = withoutFont.charset = 0;
    withoutFont.typeface.clear();
    // The default-constructed template covers the smallest input: no caption, no font and no
    // items.
    for (const dt::DialogTemplate& dialog : {SampleDialog(), withoutFont, dt::DialogTemplate{}}) {
        const std::vector<std::uint8_t> bytes = dt::Encode(dialog);
        const std::optional<dt::DialogTemplate> decoded = dt::Decode(bytes.data(), bytes.size());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, dialog);
    }
}

TEST(DialogTemplateTest, StyleLiesAtByte12OfAnExtendedTemplate) {
    const std::vector<std::uint8_t> bytes = dt::Encode(SampleDialog());
    // Stops the test before the indexing below, which reads up to byte 15.
    ASSERT_GE(bytes.size(), 16u);
    // The 0xFFFF signature in the second word tells an extended template from a plain one, which
    // has the upper half of its style there.
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 0xFFFF);
    // The bytes are little-endian: C8 00 C8 80 gives 0x80C800C8. The top byte is widened to
    // unsigned first, because 0x80 shifted left by 24 does not fit a signed int.
    EXPECT_EQ(bytes[12] | bytes[13] << 8 | bytes[14] << 16 | static_cast<std::uint32_t>(bytes[15]) << 24, 0x80C800C8u);
}

TEST(DialogTemplateTest, RefusesTruncatedAndPlainTemplates) {
    const std::vector<std::uint8_t> bytes = dt::Encode(SampleDialog());
    // Tries each proper prefix, from no bytes up to one byte short. The last prefix also shows
    // that Encode adds no trailing bytes that Decode could do without.
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(dt::Decode(bytes.data(), size)) << size;
    }
    // A plain template begins directly with the style, so its second word is 0x80C8 where Decode
    // looks for 0xFFFF.
    const std::uint8_t plain[] = {0xC8, 0x00, 0xC8, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(dt::Decode(plain, sizeof plain));
    EXPECT_FALSE(dt::Decode(nullptr, 10));
}

TEST(DialogScriptTest, ReadsDialogsWithControlsAndStyles) {
    std::string error;
    // The numbers after DIALOG are id, x, y, width and height. CONTROL takes id, class, text, the
    // same four place values and then styles. Predefined classes are bare keywords, while other
    // class names are quoted.
    const auto script = rescomp::ParseResourceScript(
        "DIALOG 201 0 0 270 281\n"
        "STYLE DS_SETFONT WS_POPUP 0x4\n"
        "CAPTION \"Display \\\"Settings\\\"\"\n"
        "FONT 8 \"MS Shell Dlg\"\n"
        "CONTROL 2016 STATIC \"%d by %d\" 7 265 71 8 SS_LEFT NOT WS_VISIBLE\n"
        "CONTROL -1 \"msctls_trackbar32\" \"\" -1 2 3 4 TBS_AUTOTICKS WS_TABSTOP\n"
        "END\n"
        "DIALOG 129 0 0 245 164\nEND\n",
        error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->dialogs.size(), 2u);
    // Dialog 129 comes second in the text but first in the result: the parser orders dialogs by
    // id.
    EXPECT_EQ(script->dialogs[0].id, 129);
    const dt::DialogTemplate& dialog = script->dialogs[1].dialog;
    // WS_POPUP 0x80000000, DS_SETFONT 0x40 and the bare number 0x4 are combined into one value.
    EXPECT_EQ(dialog.style, 0x80000044u);
    EXPECT_EQ(dialog.caption, "Display \"Settings\"");
    EXPECT_EQ(dialog.typeface, "MS Shell Dlg");
    EXPECT_EQ(dialog.pointSize, 8);
    ASSERT_EQ(dialog.items.size(), 2u);
    // Controls start as child and visible, 0x50000000. NOT WS_VISIBLE takes away 0x10000000, and
    // SS_LEFT is 0, which leaves 0x40000000.
    EXPECT_EQ(dialog.items[0].style, 0x40000000u);  // child, not visible
    EXPECT_EQ(dialog.items[0].windowClass.ordinal, dt::kStaticClass);
    EXPECT_EQ(dialog.items[0].text, "%d by %d");
    EXPECT_EQ(dialog.items[1].id, -1);
    EXPECT_EQ(dialog.items[1].windowClass.name, "msctls_trackbar32");
    // The default 0x50000000 plus WS_TABSTOP 0x10000 and TBS_AUTOTICKS 0x1.
    EXPECT_EQ(dialog.items[1].style, 0x50010001u);
    EXPECT_EQ(dialog.items[1].x, -1);
    EXPECT_EQ(dialog.items[1].cy, 4);
}

TEST(DialogScriptTest, RefusesBrokenDialogsNamingTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"DIALOG 1 0 0 10\nEND\n", "line 1:"},
        {"DIALOG 1 0 0 10 10\n", "DIALOG without END"},
        {"DIALOG 1 0 0 10 10\nSTYLE WS_NOPE\nEND\n", "line 2: unknown style"},
        {"DIALOG 1 0 0 10 10\nSTYLE NOT\nEND\n", "line 2:"},
        {"DIALOG 1 0 0 10 10\nCONTROL 1 WIDGET \"a\" 1 2 3 4\nEND\n", "line 2: unknown control class"},
        {"DIALOG 1 0 0 10 10\nCONTROL 70000 STATIC \"a\" 1 2 3 4\nEND\n", "line 2:"},
        {"DIALOG 1 0 0 10 10\nCONTROL 1 STATIC \"a\" 1 2 3\nEND\n", "line 2:"},
        {"DIALOG 1 0 0 10 10\nCONTROL 1 STATIC \"a\" 1 2 3 40000\nEND\n", "line 2:"},
        {"DIALOG 1 0 0 10 10\nCONTROL 1 STATIC a 1 2 3 4\nEND\n", "line 2:"},
        {"DIALOG 1 0 0 10 10\nCAPTION \"open\nEND\n", "line 2:"},
        {"DIALOG 1 0 0 10 10\nFONT 8 \"MS Shell Dlg\"\nEND\n", "line 3: a dialog with a FONT needs"},
        {"DIALOG 1 0 0 10 10\nMENU 3\nEND\n", "line 2:"},
        {"DIALOG 1 0 0 10 10\nEND\nDIALOG 1 0 0 10 10\nEND\n", "dialog id 1 appears twice"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_FALSE(rescomp::ParseResourceScript(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

// A null module means the running executable. The result is empty both when the id has no dialog
// resource and when the resource does not decode, so callers must test it before use.
std::optional<dt::DialogTemplate> ExecutableDialog(WORD id) {
    const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_DIALOG);
    if (found == nullptr) {
        return std::nullopt;
    }
    return dt::Decode(LockResource(LoadResource(nullptr, found)), SizeofResource(nullptr, found));
}

// Returns the first item with the id, or null. The pointer refers into the dialog's own item list,
// so the dialog must outlive it.
const dt::ItemTemplate* FindItem(const dt::DialogTemplate& dialog, std::int32_t id) {
    for (const dt::ItemTemplate& item : dialog.items) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

TEST(ExecutableDialogsTest, EveryDialogDecodesWithItsSizeFontAndControls) {
    const struct {
        WORD id;
        short cx, cy;
        size_t controls;
    } dialogs[] = {
        {129, 245, 164, 11}, {135, 245, 164, 11}, {130, 245, 164, 8}, {200, 255, 170, 15}, {201, 270, 281, 22}};
    for (const auto& expected : dialogs) {
        const std::optional<dt::DialogTemplate> dialog = ExecutableDialog(expected.id);
        ASSERT_TRUE(dialog) << expected.id;
        EXPECT_EQ(dialog->cx, expected.cx) << expected.id;
        EXPECT_EQ(dialog->cy, expected.cy) << expected.id;
        EXPECT_EQ(dialog->typeface, "MS Shell Dlg") << expected.id;
        EXPECT_EQ(dialog->pointSize, 8) << expected.id;
        // The count includes static texts and frames, so a control lost or added anywhere in the
        // dialog shows up here.
        EXPECT_EQ(dialog->items.size(), expected.controls) << expected.id;
    }
}

TEST(ExecutableDialogsTest, ControlsCarryTheirClassTextPlaceAndVisibility) {
    // The WS_VISIBLE bit.
    constexpr std::uint32_t kVisible = 0x10000000;
    const struct {
        WORD dialog;
        std::int32_t id;
        const char* className;  // empty: predefined ordinal
        std::uint16_t ordinal;
        const char* text;
        short x, y, cx, cy;
        bool visible;
    } controls[] = {
        {129, 1023, "msctls_trackbar32", 0, "", 29, 45, 160, 14, true},
        {129, 1019, "", dt::kStaticClass, "1", 196, 46, 21, 12, true},
        {129, 1022, "", dt::kButtonClass, "Press This to do Display Settings", 97, 116, 134, 16, true},
        {135, 1020, "", dt::kStaticClass, "50%", 104, 21, 30, 9, true},
        {135, 1010, "msctls_trackbar32", 0, "", 51, 124, 142, 16, true},
        {201, 2000, "SysTabControl32", 0, "Tab1", 7, 7, 256, 201, true},
        {201, 2001, "", dt::kStaticClass, "Monitor %d", 214, 8, 32, 8, false},
        {201, 2011, "", dt::kComboBoxClass, "", 152, 156, 100, 133, true},
        {201, 2016, "", dt::kStaticClass, "%d by %d, %d bit color", 7, 265, 71, 8, false},
        {200, 2005, "", dt::kButtonClass, "&Disable hardware 3D rendering", 14, 54, 215, 10, false},
        {200, 2012, "", dt::kStaticClass, "Automatic", 184, 126, 32, 8, false},
        {200, 1, "", dt::kButtonClass, "OK", 143, 148, 50, 14, true},
    };
    for (const auto& expected : controls) {
        // Kept in a local for the whole pass, because the item pointer found below points into it.
        const std::optional<dt::DialogTemplate> dialog = ExecutableDialog(expected.dialog);
        ASSERT_TRUE(dialog);
        const dt::ItemTemplate* item = FindItem(*dialog, expected.id);
        ASSERT_NE(item, nullptr) << expected.dialog << "/" << expected.id;
        // Name and ordinal are both compared, so a predefined class stored by name would fail as
        // well.
        EXPECT_EQ(item->windowClass.name, expected.className) << expected.id;
        EXPECT_EQ(item->windowClass.ordinal, expected.ordinal) << expected.id;
        EXPECT_EQ(item->text, expected.text) << expected.id;
        // The arrays compare the whole rectangle in one check; the extra parentheses keep their
        // commas from splitting the macro's arguments.
        EXPECT_EQ((std::array<short, 4>{item->x, item->y, item->cx, item->cy}),
                  (std::array<short, 4>{expected.x, expected.y, expected.cx, expected.cy}))
            << expected.id;
        EXPECT_EQ((item->style & kVisible) != 0, expected.visible) << expected.id;
    }
    // Id 2000 is the tab control of dialog 201, so searching dialog 200 for it must reach the end
    // and give null.
    EXPECT_EQ(FindItem(*ExecutableDialog(200), 2000), nullptr);
}

}  // namespace
