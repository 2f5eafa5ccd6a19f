// The text form of a registry hive: what it writes, what hand edits it accepts, and that
// reading what it wrote gives the same hive.
#include <gtest/gtest.h>

#include "platform/win32/registry.h"
#include "registry/registry_hive.h"

namespace {

using driftglow::win32::FormatRegistryHive;
using driftglow::win32::ParseRegistryHive;
using driftglow::win32::RegistryHive;
using driftglow::win32::RegistryValue;

// Builds hives in memory, formats them as text and parses them back, then feeds the parser texts
// written by hand. The round trip compares whole hives and also looks for exact pieces of the
// text, since a writer and reader that shared a mistake would still agree with each other. The
// later tests mark the limits of what the parser takes: loose case, spacing and comments pass,
// while a broken line refuses the whole text.
TEST(RegistryHiveTest, WrittenHiveReadsBackTheSame) {
    RegistryHive hive;
    // Brackets and percent signs are escaped, and so is the last trailing space, while spaces
    // inside the name stay as they are.
    auto& key = hive.Create("Software\\Odd [Name] 100%\\  Spaces  ");
    key.values["a"] = RegistryValue{"A", REG_DWORD, {1, 2, 3, 4}};
    key.values["text"] = RegistryValue{"Text", REG_SZ, {' ', '%', '\t', 0xE9, ' ', 0}};
    key.values["=;#["] = RegistryValue{"=;#[", REG_BINARY, {}};
    // Five bytes do not fit the dword form, so the value is written as hex(4), 4 being the number
    // of REG_DWORD.
    key.values["long dword"] = RegistryValue{"long dword", REG_DWORD, {1, 2, 3, 4, 5}};
    key.values[""] = RegistryValue{"", 0xFFFFFFFF, {0}};
    // An empty path names the root of the hive.
    hive.Create("").values["root"] = RegistryValue{"root", REG_SZ, {'x', 0}};

    const std::string text = FormatRegistryHive(hive, "HKEY_CURRENT_USER");
    const auto parsed = ParseRegistryHive(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(*parsed, hive) << text;
    EXPECT_NE(text.find("[Software\\Odd %5BName%5D 100%25\\  Spaces %20]"), std::string::npos) << text;
    EXPECT_NE(text.find("Text=sz:%20%25%09\xE9%20"), std::string::npos) << text;
    EXPECT_NE(text.find("long dword=hex(4):01 02 03 04 05"), std::string::npos) << text;
}

TEST(RegistryHiveTest, AcceptsHandEdits) {
    const auto parsed = ParseRegistryHive(
        "; a comment\r\n"
        "\r\n"
        "driftglow-registry 1\r\n"
        "# another comment\r\n"
        "  [software\\tidewright]  \r\n"
        "NUM=dword:0000000C\r\n"
        "Num=dword:0000000d\r\n"
        "Blob=binary:AB cd\r\n"
        "end\r\n"
        "\r\n");
    ASSERT_TRUE(parsed);
    RegistryHive copy = *parsed;
    // Only the longer path appears in the text; its parent exists because reading a key creates
    // those above it.
    ASSERT_NE(copy.Find("SOFTWARE"), nullptr);
    const auto* key = copy.Find("Software\\Tidewright");
    ASSERT_NE(key, nullptr);
    // Lookup ignores case, but the key keeps the spelling of the text.
    EXPECT_EQ(key->path, "software\\tidewright");
    // NUM and Num are one value, and the later line wins: 0000000d is stored low byte first as 0D
    // 00 00 00.
    EXPECT_EQ(key->values.at("num").data, (std::vector<BYTE>{0x0D, 0, 0, 0}));
    EXPECT_EQ(key->values.at("blob").data, (std::vector<BYTE>{0xAB, 0xCD}));
}

TEST(RegistryHiveTest, RejectsBrokenLines) {
    // Among the rules broken here: a byte needs two digits, so binary:0 fails; a type number must
    // fit 32 bits, so 99999999999 is over the limit of 4294967295; and a key path may not have an
    // empty part.
    const char* broken[] = {
        "",
        "driftglow-registry 2\nend\n",
        "driftglow-registry 1\n[A]\nX=dword:0000000g\nend\n",
        "driftglow-registry 1\n[A]\nX=binary:0\nend\n",
        "driftglow-registry 1\n[A]\nX=binary:00  01\nend\n",
        "driftglow-registry 1\n[A]\nX=binary:00 \x01\nend\n",
        "driftglow-registry 1\n[A]\nX=hex(99999999999):00\nend\n",
        "driftglow-registry 1\n[A]\nX=sz:a%00b\nend\n",
        "driftglow-registry 1\n[A]\nX=qword:00\nend\n",
        "driftglow-registry 1\n[A]\nno separator\nend\n",
        "driftglow-registry 1\n[A\\\\B]\nend\n",
        "driftglow-registry 1\n[\\A]\nend\n",
    };
    for (const char* text : broken) {
        EXPECT_FALSE(ParseRegistryHive(text)) << text;
    }
}

}  // namespace
