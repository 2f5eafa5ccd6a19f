// The user's settings in the registry: one 32-bit value per row of the settings table under the
// application's key, read once at start-up and written when a page of the settings sheet is
// applied. The per-screen
// display settings under the same key are the host's; this file only says when they are read
// and written. Options given on the command line override the stored values for one run and
// are never written back.
#include <algorithm>

#include "app/jellyfish_app.h"

namespace driftglow::app {

namespace {

// The settings key, opened or created with `access` (in `transaction` when there is one); none
// when that fails.
HKEY OpenSettingsKey(const char* path, REGSAM access, HANDLE transaction = nullptr) {
    HKEY key = nullptr;
    const LSTATUS status = transaction != nullptr
                               ? RegCreateKeyTransactedA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                         access, nullptr, &key, nullptr, transaction, nullptr)
                               : RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                                 nullptr, &key, nullptr);
    return status == ERROR_SUCCESS ? key : nullptr;
}

// Up to 4 bytes straight into the field, whatever their registry type: a shorter value replaces
// only the field's first bytes, a missing or longer one leaves the field as it is.
void ReadSetting(HKEY key, const char* name, unsigned& field) {
    static_assert(sizeof field == 4);
    DWORD size = 4;
    RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&field), &size);
}

bool WriteSetting(HKEY key, const char* name, unsigned field) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&field), sizeof field) ==
           ERROR_SUCCESS;
}

// Writes the settings of `page` under the key at `path`; whether every one was stored.
bool SavePage(const SaverSettings& settings, SettingPage page, const char* path, HANDLE transaction) {
    HKEY key = OpenSettingsKey(path, KEY_WRITE, transaction);
    if (key == nullptr) return false;
    bool saved = true;
    for (const SettingRow& row : kSettingRows) {
        if (row.page == page) saved = WriteSetting(key, row.valueName, SettingField(settings, row)) && saved;
    }
    RegCloseKey(key);
    return saved;
}

}  // namespace

void JellyfishApp::LoadSettings() {
    HKEY key = OpenSettingsKey(settingsKeyPath, KEY_READ);
    if (key != nullptr) {
        for (const SettingRow& row : kSettingRows) {
            unsigned& field = SettingField<unsigned>(*this, row);
            ReadSetting(key, row.valueName, field);
            if (row.kind == SettingKind::Number) field = std::min(field, row.highest);
        }
        LoadMonitorSettings(key);
        RegCloseKey(key);
    }
    ApplyOverrides(runOverrides, *this);
    overlay.showFrameStats = overlay.showFrameStats || runOverrides.showFrameStats;
}

bool JellyfishApp::SaveGeneralSettings() {
    return SavePage(*this, SettingPage::General, settingsKeyPath, settingsSheet.Transaction());
}

bool JellyfishApp::SaveSeaSettings() { return SavePage(*this, SettingPage::Sea, settingsKeyPath, settingsSheet.Transaction()); }

void JellyfishApp::SaveScreenSettings() {
    HKEY key = OpenSettingsKey(settingsKeyPath, KEY_WRITE, settingsSheet.Transaction());
    if (key == nullptr) return;
    SaveMonitorSettings(key);
    RegCloseKey(key);
}

}  // namespace driftglow::app
