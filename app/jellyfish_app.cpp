// The application object's construction and destruction, and the settings it reads.
#include "app/jellyfish_app.h"
#include "render/device_resources.h"

#include <cstdlib>

namespace driftglow::app {

namespace {

// Whether the version query reports the 9x family; a query that fails with both structure sizes ends the
// process before anything is shown.
bool QueryWin9xFamily() {
    OSVERSIONINFOEXA version{};
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    if (!GetVersionExA(&version)) {
        version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(&version)) std::exit(0);
    }
    return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

}  // namespace

JellyfishApp::JellyfishApp() : SaverSettings(DefaultSettings()) {
    windowModes.win9xFamily = QueryWin9xFamily();
    std::snprintf(settingsKeyPath, sizeof settingsKeyPath, "%s", kSettingsKeyPath);
    deviceRequests.referenceAllowed = FALSE;
    deviceRequests.wantDepthStencil = TRUE;
    deviceRequests.bestMonitorOnly = TRUE;
    CoInitialize(nullptr);
}

JellyfishApp::~JellyfishApp() {
    // Run has normally released everything; after a failed start-up or in a test the scene and
    // device objects may still be here.
    render::releaseVolatileResources(resources);
    render::destroyDeviceResources(resources, scene);
    TearDownScene();
}

}  // namespace driftglow::app
