// The user's settings, one row each: the registry value that stores it, its default and range,
// the command-line option that overrides it for one run, the settings-sheet control that shows
// it and its line in --help. The store, the sheet, the command line, --help and the snapshot
// tool all read the rows; a test checks the xscreensaver settings file and the man page
// against them.
//
// Adding a setting: a field in SettingFields, its entry in kSettingFields and its row in
// kSettingRows (the three in the same order), and its control in the resource script.
#pragma once

#include <cstddef>
#include <optional>
#include <iterator>

#include "app/settings_key.h"
#include "resource_ids.h"

namespace driftglow::app {

// One value per setting: unsigned for the settings themselves, an optional for the command
// line's overrides.
template <class Value>
struct SettingFields {
    Value jellyfishCount{};
    Value particleCount{};
    Value backgroundLight{};  // percent
    Value glow{};             // a check box: 1 is on, 0 off
    Value exitOnMouse{};      // a check box, only on the sheet
};

using SaverSettings = SettingFields<unsigned>;

// The fields in the order of kSettingRows.
template <class Value>
inline constexpr Value SettingFields<Value>::*kSettingFields[] = {
    &SettingFields<Value>::jellyfishCount, &SettingFields<Value>::particleCount, &SettingFields<Value>::backgroundLight,
    &SettingFields<Value>::glow,           &SettingFields<Value>::exitOnMouse,
};

enum class SettingKind {
    Number,    // a trackbar on the sheet; "--name N" on the command line
    CheckBox,  // a check box; "--name" sets it and "--no-name" clears it
};

// The settings-sheet page a setting is on; each page stores its own settings when applied.
enum class SettingPage { General, Sea };

struct SettingRow {
    const char* valueName;  // a 32-bit value under kSettingsKeyPath
    unsigned defaultValue;
    // Numbers: the largest value; a larger stored one is cut back to it, the command line refuses
    // it. Check boxes keep the value stored, whatever it is.
    unsigned highest;
    SettingKind kind;
    // The option without its dashes ("jellyfish"); null for a setting only the sheet changes.
    const char* option;
    const char* valueLabel;  // numbers: the value's name in --help ("N")
    const char* help;        // what the option sets, for --help and the check against the man page
    SettingPage page;
    int control;              // the check box or trackbar
    int valueText;            // numbers: the static that shows the trackbar's position
    const char* valueFormat;  // numbers: how valueText shows it
    unsigned sheetLowest;     // numbers: the trackbar's low end
    unsigned ticFrequency;    // numbers: the trackbar's tick spacing
};

inline constexpr SettingRow kSettingRows[] = {
    {"Num", 1, 8, SettingKind::Number, "jellyfish", "N", "number of jellyfish", SettingPage::General,
     resource_id::JellyfishTrackbar, resource_id::JellyfishText, "%d", 1, 1},
    {"NumofP", 2000, 10000, SettingKind::Number, "particles", "N", "number of marine-snow particles", SettingPage::Sea,
     resource_id::ParticleTrackbar, resource_id::ParticleText, "%d", 0, 1000},
    {"Light", 20, 100, SettingKind::Number, "light", "PERCENT", "background light", SettingPage::Sea,
     resource_id::LightTrackbar, resource_id::LightText, "%d%%", 0, 10},
    {"Glow", 1, 1, SettingKind::CheckBox, "glow", nullptr, "jellyfish glow", SettingPage::General, resource_id::GlowBox,
     0, nullptr, 0, 0},
    {"ExitonMouse", 0, 1, SettingKind::CheckBox, nullptr, nullptr, "end the saver when the mouse moves",
     SettingPage::General, resource_id::ExitOnMouseBox, 0, nullptr, 0, 0},
};

static_assert(std::size(kSettingRows) == std::size(kSettingFields<unsigned>), "every setting has a field and a row");

// The field that holds `row`'s value; `row` is an element of kSettingRows.
template <class Value>
Value& SettingField(SettingFields<Value>& fields, const SettingRow& row) {
    return fields.*kSettingFields<Value>[static_cast<std::size_t>(&row - kSettingRows)];
}
template <class Value>
const Value& SettingField(const SettingFields<Value>& fields, const SettingRow& row) {
    return fields.*kSettingFields<Value>[static_cast<std::size_t>(&row - kSettingRows)];
}

// Every setting at its default.
constexpr SaverSettings DefaultSettings() {
    SaverSettings settings;
    for (const SettingRow& row : kSettingRows) SettingField(settings, row) = row.defaultValue;
    return settings;
}

// The overrides that are set, written over `settings`.
inline void ApplyOverrides(const SettingFields<std::optional<unsigned>>& overrides, SaverSettings& settings) {
    for (const SettingRow& row : kSettingRows) {
        if (const std::optional<unsigned>& value = SettingField(overrides, row)) SettingField(settings, row) = *value;
    }
}

}  // namespace driftglow::app
