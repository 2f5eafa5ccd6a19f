// JellyfishApp: the saver's application object. It derives from the host and fills the hooks
// that concern the scene: building it (snow and currents, swimmers, mesh sets, the background
// quad), creating, restoring, releasing and destroying its device objects, advancing it each
// frame and drawing it with its glow. It owns the settings (its SaverSettings base), the scene
// and every device object.
//
// Settings keep their construction defaults until LoadSettings reads them.
#pragma once

#include "app/overlay.h"
#include "app/run_options.h"
#include "app/screen_copies.h"
#include "app/settings_sheet.h"
#include "app/settings_table.h"
#include "app/toggle_keys.h"
#include "app/window_modes.h"
#include "host/saver_host.h"
#include "render/device_resources.h"
#include "render/jellyfish_scene.h"
#include "scene/sea.h"

namespace driftglow::app {

class JellyfishApp : public host::SaverHost, public SaverSettings {
public:
    JellyfishApp();
    ~JellyfishApp() override;

    // The settings sheet, owned by the window given with /c (app/settings_sheet.cpp).
    void ShowSettingsDialog() override;
    void LoadSettings() override;
    // The running saver's window procedure: keys, the window menu's items, window modes, the
    // 4:3 move and size loop and painting between frames; Preview gets the host's alone, after a
    // device reset when its size changed.
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    HRESULT SetUpScene() override;
    HRESULT CreateDeviceResources() override;
    HRESULT RestoreDeviceResources() override;
    HRESULT AdvanceScene() override;
    HRESULT DrawScene() override;
    // The host's frame rate, traced once a second with DRIFTGLOW_TRACE=frames.
    void UpdateFrameText() override;
    // How frames on the current device are computed: as --frame asked, else the fast frame on a
    // software device and the literal one on hardware.
    render::FramePath ChosenFramePath() const;
    HRESULT ReleaseVolatileResources() override;
    HRESULT DestroyDeviceResources() override;
    HRESULT TearDownScene() override;
    // Resets the current device to the window's size; the window procedure calls it at the end
    // of a move or size loop, and in Preview when the window's size changed.
    virtual HRESULT ResizeDevice();

    // The settings pages' writers: the first page's values, the sea page's, the screens'. The
    // first two say whether every value was stored (the registry layer says why not on stderr).
    // While the settings sheet is open they write in its registry transaction.
    bool SaveGeneralSettings();
    bool SaveSeaSettings();
    void SaveScreenSettings();

    // Adds or removes swimmers at run time, each with the jellyfish that rides it: a new swimmer's
    // jellyfish is made with it, a swimmer goes after every jellyfish that rides it.
    void SetJellyfishCount(unsigned oldCount, unsigned newCount);

    // The settings are the SaverSettings base (app/settings_table.h), shown by this sheet.
    SettingsSheet settingsSheet{*this};
    // Command-line settings for this run; LoadSettings applies them over the stored ones.
    SettingOverrides runOverrides;

    // Display and window state.
    bool paintBlack = true;
    bool returnToFullScreen = false;
    // The statistics and help lines over the frame.
    Overlay overlay;
    // Full screen or a window, always on top, the window menu and the window's geometry.
    WindowModes windowModes{*this};

    // The scene's random sequence and swimmers, shared by every screen's copy of the scene.
    scene::Sea sea;
    // The scene and device objects of screen device 0.
    render::JellyfishScene scene;
    render::DeviceResources resources;
    // The copies of the scene that screen devices after the first draw (--every-screen).
    ScreenCopies otherScreens;
    // The scene and device objects of the current screen device.
    render::JellyfishScene& CurrentScene();
    render::DeviceResources& CurrentResources();

private:
    // The snow, its currents and its renderer; the jellyfish, one riding each swimmer, and the
    // mesh sets.
    void BuildSnow(render::JellyfishScene& built);
    void BuildJellyfish(render::JellyfishScene& built);
    const scene::Swimmer& LastSwimmer() const;
    // Removes the jellyfish of every screen's scene that ride `swimmer`.
    void DropRiders(const scene::Swimmer& swimmer);
    // Rendering and the clock stop around everything that blocks the message loop.
    void Pause();
    void Resume();
    void RunCommand(HWND window, WORD command);
    void RunSettingsCommand();
    // The end of a move or size loop: the window takes its outline and the device its size.
    void EndSizeMove();

    ToggleKeys toggleKeys_;
};

}  // namespace driftglow::app
