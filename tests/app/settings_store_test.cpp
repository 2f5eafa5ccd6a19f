// The five settings in the registry: defaults, upper clamps, values of other types and lengths,
// which values each writer stores, options that override the stored values without writing
// them, and a corrupt settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/jellyfish_app.h"
#include "tests/app/settings_registry.h"

using driftglow::app::JellyfishApp;
using driftglow::app::kSettingsKeyPath;

namespace {

// Each test sets up a private registry store, puts raw bytes or nothing in it, lets a JellyfishApp
// load or save, and compares the app's five fields with a row of expected numbers. Settings is
// that row: Read copies the fields out of the app and ExpectSettings compares them one by one, so
// a failure names the field. The store is created before the app in each test. A load is checked
// on a newly built app, so nothing carries over in memory from an earlier one.
struct Settings {
    unsigned glow, exitOnMouse, jellyfishCount, backgroundLight, particleCount;
};

Settings Read(const JellyfishApp& app) {
    return {app.glow, app.exitOnMouse, app.jellyfishCount, app.backgroundLight, app.particleCount};
}

void ExpectSettings(const JellyfishApp& app, const Settings& expected) {
    const Settings actual = Read(app);
    EXPECT_EQ(actual.glow, expected.glow);
    EXPECT_EQ(actual.exitOnMouse, expected.exitOnMouse);
    EXPECT_EQ(actual.jellyfishCount, expected.jellyfishCount);
    EXPECT_EQ(actual.backgroundLight, expected.backgroundLight);
    EXPECT_EQ(actual.particleCount, expected.particleCount);
}

// Lowest byte first, as a REG_DWORD is stored: 2000 is 0x7D0 and gives D0 07 00 00. Since this
// yields plain bytes, a test can store them under another type as well.
std::vector<BYTE> Dword(DWORD value) { return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)}; }

// In the order of the fields of Settings. The case tables repeat these numbers in the fields that
// a case leaves alone.
constexpr Settings kDefaults{1, 0, 1, 20, 2000};

TEST(SettingsStoreTest, AnEmptyStoreGivesTheDefaultsAndCreatesTheKey) {
    PrivateSettings settings;
    auto app = std::make_unique<JellyfishApp>();
    // Checked after construction and before the load: building the app must not create the key, so
    // the key found below comes from LoadSettings.
    EXPECT_EQ(PrivateSettings::Open(), nullptr);
    app->LoadSettings();
    ExpectSettings(*app, kDefaults);
    HKEY key = PrivateSettings::Open();
    EXPECT_NE(key, nullptr);
    RegCloseKey(key);
}

TEST(SettingsStoreTest, StoredValuesAreReadAndCutBackToTheirLimits) {
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> bytes;
        Settings expected;
    };
    // Num stops at 8, Light at 100 and NumofP at 10000, while 0 is accepted for all three.
    // 0xFFFFFFFF has to end at 10000, which needs an unsigned comparison: read as signed it would
    // be -1 and pass under the limit.
    const Case cases[] = {
        {"Num", REG_DWORD, Dword(12), {1, 0, 8, 20, 2000}},
        {"Num", REG_DWORD, Dword(0), {1, 0, 0, 20, 2000}},
        {"Num", REG_DWORD, Dword(5), {1, 0, 5, 20, 2000}},
        {"Light", REG_DWORD, Dword(250), {1, 0, 1, 100, 2000}},
        {"Light", REG_DWORD, Dword(0), {1, 0, 1, 0, 2000}},
        {"NumofP", REG_DWORD, Dword(50000), {1, 0, 1, 20, 10000}},
        {"NumofP", REG_DWORD, Dword(0xFFFFFFFF), {1, 0, 1, 20, 10000}},
        {"NumofP", REG_DWORD, Dword(0), {1, 0, 1, 20, 0}},
        {"Glow", REG_DWORD, Dword(0), {0, 0, 1, 20, 2000}},
        // Only 1 counts as on; any other value is kept as read.
        {"ExitonMouse", REG_DWORD, Dword(2), {1, 2, 1, 20, 2000}},
        // The type is not examined: four bytes of another type land in the field.
        {"Num", REG_BINARY, Dword(3), {1, 0, 3, 20, 2000}},
        // A shorter value replaces only the field's first bytes (20 is 0x14).
        {"Light", REG_BINARY, {0x05}, {1, 0, 1, 5, 2000}},
        // A longer value is ignored.
        {"Num", REG_QWORD, {4, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 1, 20, 2000}},
        {"Light", REG_SZ, {'1', '0', '0', '0', '\0'}, {1, 0, 1, 20, 2000}},
        // Three bytes of text land in the field like any others ("75" is 0x3537), then the clamp.
        {"Light", REG_SZ, {'7', '5', '\0'}, {1, 0, 1, 100, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.bytes.size()) + " bytes");
        // A store of its own for each case: the expected rows hold defaults in the other four
        // fields, so a value left by the previous case would break them.
        PrivateSettings settings;
        HKEY key = PrivateSettings::Create();
        ASSERT_NE(key, nullptr);
        PrivateSettings::Set(key, c.name, c.type, c.bytes);
        RegCloseKey(key);
        auto app = std::make_unique<JellyfishApp>();
        app->LoadSettings();
        ExpectSettings(*app, c.expected);
    }
}

TEST(SettingsStoreTest, EachWriterStoresItsOwnValues) {
    enum class Writer { General, Sea, Screens };
    struct Case {
        Writer writer;
        std::vector<const char*> written;
    };
    const Case cases[] = {
        {Writer::General, {"Glow", "ExitonMouse", "Num"}},
        {Writer::Sea, {"Light", "NumofP"}},
        {Writer::Screens, {"AllScreensSame"}},
    };
    // The names of all three writers together, with AllScreensSame, which has no field in
    // Settings. Each writer is checked against the whole list, so a value stored beyond its own
    // fails just like one left out.
    const char* every[] = {"Glow", "ExitonMouse", "Num", "Light", "NumofP", "AllScreensSame"};
    for (const Case& c : cases) {
        PrivateSettings settings;
        auto app = std::make_unique<JellyfishApp>();
        // Each value differs from its default, so a stored field can be told from a missing one
        // after the reload. Each also lies within its limit (7 of 8, 65 of 100, 9000 of 10000), so
        // the load does not cut it.
        app->glow = 0;
        app->exitOnMouse = 1;
        app->jellyfishCount = 7;
        app->backgroundLight = 65;
        app->particleCount = 9000;
        app->allScreensSame = TRUE;
        switch (c.writer) {
        case Writer::General: EXPECT_TRUE(app->SaveGeneralSettings()); break;
        case Writer::Sea: EXPECT_TRUE(app->SaveSeaSettings()); break;
        case Writer::Screens: app->SaveScreenSettings(); break;
        }
        HKEY key = PrivateSettings::Open();
        ASSERT_NE(key, nullptr);
        for (const char* name : every) {
            // Compared as strings, because comparing two const char pointers would compare
            // addresses.
            const bool expected = std::find_if(c.written.begin(), c.written.end(), [&](const char* w) {
                                      return std::string(w) == name;
                                  }) != c.written.end();
            EXPECT_EQ(PrivateSettings::Get(key, name).has_value(), expected) << name;
        }
        RegCloseKey(key);

        // A second object, because the first holds the values in memory whether or not they were
        // written.
        auto reloaded = std::make_unique<JellyfishApp>();
        reloaded->LoadSettings();
        const Settings all{0, 1, 7, 65, 9000};
        const bool general = c.writer == Writer::General;
        const bool sea = c.writer == Writer::Sea;
        // Fields the writer did not store must come back as defaults: after Sea the row is {1, 0,
        // 1, 65, 9000}.
        ExpectSettings(
            *reloaded,
            {general ? all.glow : kDefaults.glow, general ? all.exitOnMouse : kDefaults.exitOnMouse,
             general ? all.jellyfishCount : kDefaults.jellyfishCount,
             sea ? all.backgroundLight : kDefaults.backgroundLight, sea ? all.particleCount : kDefaults.particleCount});
        EXPECT_EQ(reloaded->allScreensSame, c.writer == Writer::Screens ? TRUE : FALSE);
    }
}

TEST(SettingsStoreTest, RunOptionsOverrideTheStoredValuesWithoutWritingThem) {
    PrivateSettings settings;
    HKEY key = PrivateSettings::Create();
    ASSERT_NE(key, nullptr);
    PrivateSettings::SetDword(key, "Num", 3);
    PrivateSettings::SetDword(key, "Light", 50);
    PrivateSettings::SetDword(key, "Glow", 1);
    RegCloseKey(key);

    auto app = std::make_unique<JellyfishApp>();
    app->runOverrides.jellyfishCount = 6;
    app->runOverrides.glow = 0;
    // Zero is an override like any other number, not a mark for "not set": the count must become 0
    // instead of the default 2000, just as glow becomes 0 over the stored 1.
    app->runOverrides.particleCount = 0;
    app->runOverrides.showFrameStats = true;
    app->LoadSettings();
    // Light has no override and keeps the stored 50. exitOnMouse has neither an override nor a
    // stored value and stays at its default 0.
    ExpectSettings(*app, {0, 0, 6, 50, 0});
    EXPECT_TRUE(app->overlay.showFrameStats);

    key = PrivateSettings::Open();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(PrivateSettings::Get(key, "Num"), Dword(3));
    EXPECT_EQ(PrivateSettings::Get(key, "Glow"), Dword(1));
    EXPECT_FALSE(PrivateSettings::Get(key, "NumofP").has_value());
    RegCloseKey(key);
}

TEST(SettingsStoreTest, ACorruptSettingsFileIsKeptAsideAndTheDefaultsUsed) {
    PrivateSettings settings;
    const std::filesystem::path folder = std::filesystem::path(settings.ConfigFolder()) / "driftglow";
    std::filesystem::create_directories(folder);
    // The bracket of the section is never closed, zz is not hexadecimal, and the last two bytes
    // are control characters.
    const std::string garbage = "[" + std::string(kSettingsKeyPath) + "\nNum=dword:zz\n\x01\x02";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the app reads it. Binary mode keeps the bytes exact for the comparison below.
    std::ofstream(folder / "current_user.reg", std::ios::binary) << garbage;

    auto app = std::make_unique<JellyfishApp>();
    app->LoadSettings();
    ExpectSettings(*app, kDefaults);

    std::vector<std::filesystem::path> keptAside;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("current_user.reg.corrupt-", 0) == 0)
            keptAside.push_back(entry.path());
    // Fatal on a mismatch, because front() below needs at least one element.
    ASSERT_EQ(keptAside.size(), 1u);
    std::ifstream kept(keptAside.front(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), garbage);
    HKEY key = PrivateSettings::Open();
    EXPECT_NE(key, nullptr) << "the key is made afresh by the read";
    RegCloseKey(key);
}

}  // namespace
