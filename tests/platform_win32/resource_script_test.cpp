// The resource compiler's script reader: what it accepts, and the line it names for what it
// refuses.
#include <gtest/gtest.h>

#include <string>

#include "tools/rescomp/resource_script.h"

namespace {

TEST(ResourceScriptTest, ReadsStringTablesInIdOrder) {
    std::string error;
    const auto script = rescomp::ParseResourceScript(
        "# comment\r\n\nSTRINGTABLE\r\n  20 \"b\\tc\"\n10 \"a  \\\"q\\\" \\\\ \\x41\\n\"\nEND\nSTRINGTABLE\n65535 \"\"\nEND\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->strings.size(), 3u);
    EXPECT_EQ(script->strings[0].id, 10);
    EXPECT_EQ(script->strings[0].text, "a  \"q\" \\ A\n");
    EXPECT_EQ(script->strings[1].text, "b\tc");
    EXPECT_EQ(script->strings[2].id, 65535);
    EXPECT_EQ(script->strings[2].text, "");
}

TEST(ResourceScriptTest, AcceleratorTablesBecomeTheBinaryResource) {
    std::string error;
    const auto script = rescomp::ParseResourceScript(
        "ACCELERATORS 134\n\"a\" 40008\nVK_F4 40016\n\"X\" 7 CONTROL SHIFT\nEND\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->accelerators.size(), 1u);
    EXPECT_EQ(script->accelerators[0].id, 134);
    const std::vector<unsigned char> expected = {
        0x00, 0x00, 'a',  0x00, 0x48, 0x9C, 0x00, 0x00,  // character 'a' -> 40008
        0x01, 0x00, 0x73, 0x00, 0x50, 0x9C, 0x00, 0x00,  // virtual key F4 -> 40016
        0x8C, 0x00, 'X',  0x00, 0x07, 0x00, 0x00, 0x00,  // Ctrl+Shift 'X' -> 7, the last entry
    };
    EXPECT_EQ(rescomp::AcceleratorResource(script->accelerators[0]), expected);
}

TEST(ResourceScriptTest, RefusesBrokenScriptsNamingTheLine) {
    const struct {
        const char* text;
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
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(rescomp::ParseResourceScript(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace
