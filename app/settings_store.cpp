// The user's settings in the registry: five 32-bit values under the application's key, read
// once at start-up and written when a page of the settings sheet is applied. The per-screen
// display settings under the same key are the host's; this file only says when they are read
// and written. Options given on the command line override the stored values for one run and
// are never written back.
#include <algorithm>

#include "app/jellyfish_app.h"

namespace {

constexpr unsigned kMostJellyfish = 8;
constexpr unsigned kMostLight = 100;
constexpr unsigned kMostParticles = 10000;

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

void Override(const std::optional<unsigned>& value, unsigned& field) {
    if (value) field = *value;
}

}  // namespace

void JellyfishApp::LoadSettings() {
    HKEY key = OpenSettingsKey(settingsKeyPath, KEY_READ);
    if (key != nullptr) {
        ReadSetting(key, "Glow", glow);
        ReadSetting(key, "ExitonMouse", exitOnMouse);
        ReadSetting(key, "Num", jellyfishCount);
        jellyfishCount = std::min(jellyfishCount, kMostJellyfish);
        ReadSetting(key, "Light", backgroundLight);
        backgroundLight = std::min(backgroundLight, kMostLight);
        ReadSetting(key, "NumofP", particleCount);
        particleCount = std::min(particleCount, kMostParticles);
        LoadMonitorSettings(key);
        RegCloseKey(key);
    }
    Override(runOverrides.glow, glow);
    Override(runOverrides.jellyfishCount, jellyfishCount);
    Override(runOverrides.backgroundLight, backgroundLight);
    Override(runOverrides.particleCount, particleCount);
    showFrameStats = showFrameStats || runOverrides.showFrameStats;
}

bool JellyfishApp::SaveGeneralSettings() {
    HKEY key = OpenSettingsKey(settingsKeyPath, KEY_WRITE, settingsTransaction);
    if (key == nullptr) return false;
    bool saved = WriteSetting(key, "Glow", glow);
    saved = WriteSetting(key, "ExitonMouse", exitOnMouse) && saved;
    saved = WriteSetting(key, "Num", jellyfishCount) && saved;
    RegCloseKey(key);
    return saved;
}

bool JellyfishApp::SaveSeaSettings() {
    HKEY key = OpenSettingsKey(settingsKeyPath, KEY_WRITE, settingsTransaction);
    if (key == nullptr) return false;
    bool saved = WriteSetting(key, "Light", backgroundLight);
    saved = WriteSetting(key, "NumofP", particleCount) && saved;
    RegCloseKey(key);
    return saved;
}

void JellyfishApp::SaveScreenSettings() {
    HKEY key = OpenSettingsKey(settingsKeyPath, KEY_WRITE, settingsTransaction);
    if (key == nullptr) return;
    SaveMonitorSettings(key);
    RegCloseKey(key);
}
