// Where the saver keeps its settings: one key under HKEY_CURRENT_USER, named here once for the
// application and its tests.
#pragma once

namespace driftglow::app {

// The key that holds the settings of the settings table and the host's per-screen ones.
inline constexpr char kSettingsKeyPath[] = "Software\\Tidewright\\Driftglow";

}  // namespace driftglow::app
