// The resource compiler's script reader: what it accepts, and the line it names for what it
// refuses.
#include <gtest/gtest.h>

#include <string>

#include "tools/rescomp/id_header.h"
#include "tools/rescomp/resource_script.h"

namespace {

// Mixes CRLF and LF line ends, a comment, a blank line, indentation and two STRINGTABLE blocks.
// The entries are written as 20, 10 and 65535 but come out as 10, 20, 65535, so the blocks are
// merged into one list sorted by id.
TEST(ResourceScriptTest, ReadsStringTablesInIdOrder) {
    std::string error;
    const auto script = rescomp::ParseResourceScript(
        "# comment\r\n\nSTRINGTABLE\r\n  20 \"b\\tc\"\n10 \"a  \\\"q\\\" \\\\ \\x41\\n\"\nEND\nSTRINGTABLE\n65535 "
        "\"\"\nEND\n",
        error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->strings.size(), 3u);
    EXPECT_EQ(script->strings[0].id, 10);
    EXPECT_EQ(script->strings[0].text, "a  \"q\" \\ A\n");
    EXPECT_EQ(script->strings[1].text, "b\tc");
    EXPECT_EQ(script->strings[2].id, 65535);
    // An empty text is still an entry of its own, here at the highest id the reader takes; 65536
    // is among the refused scripts below.
    EXPECT_EQ(script->strings[2].text, "");
}

TEST(ResourceScriptTest, AcceleratorTablesBecomeTheBinaryResource) {
    std::string error;
    const auto script =
        rescomp::ParseResourceScript("ACCELERATORS 134\n\"a\" 40008\nVK_F4 40016\n\"X\" 7 CONTROL SHIFT\nEND\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->accelerators.size(), 1u);
    EXPECT_EQ(script->accelerators[0].id, 134);
    // An entry is four little-endian 16-bit words: flags, key, command, padding. Command 40008 is
    // 0x9C48 and so is stored as 48 9C. The last flags word adds up as 0x80 for the final entry,
    // 0x08 for Ctrl and 0x04 for Shift, giving 0x8C; 0x01 marks a virtual key rather than a
    // character.
    const std::vector<unsigned char> expected = {
        0x00, 0x00, 'a',  0x00, 0x48, 0x9C, 0x00, 0x00,  // character 'a' -> 40008
        0x01, 0x00, 0x73, 0x00, 0x50, 0x9C, 0x00, 0x00,  // virtual key F4 -> 40016
        0x8C, 0x00, 'X',  0x00, 0x07, 0x00, 0x00, 0x00,  // Ctrl+Shift 'X' -> 7, the last entry
    };
    EXPECT_EQ(rescomp::AcceleratorResource(script->accelerators[0]), expected);
}

// Names from the IDS block are used as a table's id, a command, a dialog's id and a control's id,
// with plain numbers mixed in to show that both forms work side by side.
TEST(ResourceScriptTest, NamedIdsStandForTheirNumbersAndBecomeTheHeader) {
    std::string error;
    const auto script = rescomp::ParseResourceScript(
        "IDS\nKeys 134\nSettings_2 40001\nPage 129\nGlowBox 1006\nEND\n"
        "ACCELERATORS Keys\n\"A\" Settings_2\nVK_F1 40018\nEND\n"
        "DIALOG Page 0 0 10 10\nCONTROL GlowBox BUTTON \"Glow\" 1 2 3 4\nCONTROL 1007 BUTTON \"\" 1 2 3 4\n"
        "CONTROL -1 STATIC \"\" 1 2 3 4\nEND\n",
        error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->ids.size(), 4u);
    // Ids keep the order of the script, unlike strings: Settings_2 (40001) stays ahead of Page
    // (129).
    EXPECT_EQ(script->ids[1].name, "Settings_2");
    EXPECT_EQ(script->ids[1].id, 40001);
    ASSERT_EQ(script->accelerators.size(), 1u);
    EXPECT_EQ(script->accelerators[0].id, 134);
    ASSERT_EQ(script->accelerators[0].items.size(), 2u);
    EXPECT_EQ(script->accelerators[0].items[0].command, 40001);
    EXPECT_EQ(script->accelerators[0].items[1].command, 40018);
    ASSERT_EQ(script->dialogs.size(), 1u);
    EXPECT_EQ(script->dialogs[0].id, 129);
    ASSERT_EQ(script->dialogs[0].dialog.items.size(), 3u);
    EXPECT_EQ(script->dialogs[0].dialog.items[0].id, 1006);
    EXPECT_EQ(script->dialogs[0].dialog.items[1].id, 1007);
    // -1 is accepted for a control that needs no id of its own; -2 is refused in the table of
    // broken scripts.
    EXPECT_EQ(script->dialogs[0].dialog.items[2].id, -1);

    const std::string header = rescomp::WriteIdHeader(script->ids);
    const size_t keys = header.find("X(Keys, 134)"), settings = header.find("X(Settings_2, 40001)"),
                 page = header.find("X(Page, 129)");
    // Checking the last position is enough: npos is the largest size_t, so a missing Keys or
    // Settings_2 entry would fail one of the two order checks that follow.
    ASSERT_NE(page, std::string::npos) << header;
    EXPECT_LT(keys, settings) << header;
    EXPECT_LT(settings, page) << header;
    EXPECT_NE(header.find("namespace resource_id"), std::string::npos) << header;
}

TEST(ResourceScriptTest, RefusesBrokenScriptsNamingTheLine) {
    // Some refusals are easy to miss. An accelerator table with no entries is reported at its END
    // line, a name must be defined before the line that uses it, and in the text ending in \" the
    // quote is escaped, so the string is left open.
    const struct {
        const char* text;
        // A fragment that must occur somewhere in the message, not the whole message.
        const char* error;
    } cases[] = {
        {"2100 \"outside\"\n", "line 1:"},
        {"STRINGTABLE\n2100 \"a\"\n", "without END"},
        {"STRINGTABLE\n\n65536 \"a\"\nEND\n", "line 3:"},
        {"STRINGTABLE\n-1 \"a\"\nEND\n", "line 2:"},
        {"STRINGTABLE\n1 unquoted\nEND\n", "line 2:"},
        {"STRINGTABLE\n1 \"a\"b\"\nEND\n", "line 2:"},
        {"STRINGTABLE\n1 \"\\q\"\nEND\n", "line 2:"},
        {"STRINGTABLE\n1 \"\\x0\"\nEND\n", "line 2:"},
        {"STRINGTABLE\n1 \"\\x00\"\nEND\n", "line 2:"},
        {"STRINGTABLE\n1 \"end\\\"\nEND\n", "line 2:"},
        {"STRINGTABLE\n7 \"a\"\n7 \"b\"\nEND\n", "appears twice"},
        {"ACCELERATORS 134\nEND\n", "line 2:"},
        {"ACCELERATORS\n\"a\" 1\nEND\n", "line 1:"},
        {"ACCELERATORS 134\nVK_NOPE 1\nEND\n", "line 2:"},
        {"ACCELERATORS 134\n\"ab\" 1\nEND\n", "line 2:"},
        {"ACCELERATORS 134\n\"a\" 1 META\nEND\n", "line 2:"},
        {"ACCELERATORS 134\n\"a\" 1\n", "without END"},
        {"IDS\nKeys 134\n", "IDS without END"},
        {"IDS\nKeys 134\nKeys 135\nEND\n", "line 3:"},
        {"IDS\n2Keys 134\nEND\n", "line 2:"},
        {"IDS\nKeys 65536\nEND\n", "line 2:"},
        {"IDS\nKeys\nEND\n", "line 2:"},
        {"IDS\n\"Keys\" 134\nEND\n", "line 2:"},
        {"ACCELERATORS Keys\n\"a\" 1\nEND\nIDS\nKeys 134\nEND\n", "line 1:"},
        {"IDS\nKeys 134\nEND\nACCELERATORS Keys\n\"a\" Unknown\nEND\n", "line 5:"},
        {"DIALOG Page 0 0 10 10\nEND\n", "line 1:"},
        {"IDS\nPage 129\nEND\nDIALOG Page 0 0 10 10\nCONTROL NoSuchBox BUTTON \"\" 1 2 3 4\nEND\n", "line 5:"},
        {"IDS\nPage 129\nEND\nDIALOG Page 0 0 10 10\nCONTROL -2 BUTTON \"\" 1 2 3 4\nEND\n", "line 5:"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(rescomp::ParseResourceScript(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace
