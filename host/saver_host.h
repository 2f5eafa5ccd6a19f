// SaverHost: the generic screen-saver machinery that the application object derives from.
//
// The entry point constructs the application object, calls Initialize (command line, single
// instance, monitors, windows, Direct3D, adapters, settings) and then Run, which shows the
// settings or runs the saver until its message loop takes the quit message. The host calls its
// 21 virtual hooks at fixed points; an application overrides the ones that concern its scene.
// A failure during start-up or device handling does not end the program: the host enters its
// error state (errors.errorPending with errors.errorCode) and shows the error's text instead.
//
// The platform's callbacks reach their host through what they are given: a saver window through
// its user data (set from its creation parameters), the display-settings dialog through its
// init parameter.
#pragma once

#include "host/device_requests.h"
#include "host/device_set.h"
#include "host/device_texts.h"
#include "host/error_state.h"
#include "host/host_errors.h"
#include "host/password_check.h"
#include "host/run_mode.h"
#include "host/saver_clocks.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/windows.h"

#include <memory>
#include <vector>

namespace driftglow::host {

class SaverHost {
public:
    SaverHost();
    SaverHost(const SaverHost&) = delete;
    SaverHost& operator=(const SaverHost&) = delete;

    // The hook table, in slot order.
    virtual HRESULT Initialize(HINSTANCE instance);   // 0
    virtual int Run();                                // 1
    virtual void ShowSettingsDialog();                // 2
    virtual void LoadSettings();                      // 3
    virtual void PaintErrorBox(HWND window, HDC dc);  // 4
    virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam);                   // 5
    virtual void UpdateDeviceText();                                      // 6
    virtual void UpdateFrameText();                                       // 7
    virtual BOOL GetErrorText(HRESULT code, char* text, DWORD capacity);  // 8
    virtual void OnDeviceMadeCurrent(UINT index);                         // 9
    virtual HRESULT OnDirect3DCreated();                                  // 10
    virtual HRESULT AcceptDeviceCaps(const D3DCAPS9& caps, DWORD behaviorFlags,
                                     D3DFORMAT backBufferFormat);   // 11
    virtual HRESULT AcceptCreatedDevice(IDirect3DDevice9* device);  // 12
    virtual HRESULT SetUpScene();                                   // 13
    virtual HRESULT CreateDeviceResources();                        // 14
    virtual HRESULT RestoreDeviceResources();                       // 15
    virtual HRESULT AdvanceScene();                                 // 16
    virtual HRESULT DrawScene();                                    // 17
    virtual HRESULT ReleaseVolatileResources();                     // 18
    virtual HRESULT DestroyDeviceResources();                       // 19
    virtual HRESULT TearDownScene();                                // 20

    // Releases what Run has not released already (after a failed Initialize, or in tests).
    virtual ~SaverHost();

    // The run mode of `commandLine` (program name included); also sets parentWindow.
    RunMode ReadCommandLine(const char* commandLine);
    // The body of Run for Preview, FullScreen and Windowed.
    HRESULT RunSaver();
    // The body of Run for NewPassword: the system's password-change dialog.
    void AskNewPassword();
    // The code's text in a message box owned by mainWindow; returns `code`.
    HRESULT ShowErrorMessage(HRESULT code);

    // Monitors and adapters.
    void ListMonitors();
    HRESULT ListAdapters();
    // The adapter to draw with in one-monitor use: the first with hardware modes, in monitor
    // order, else the last with software modes; -1 when there is none.
    LONG PickBestAdapter();
    // Behaviour flags of the first vertex-processing kind AcceptDeviceCaps accepts, or 0.
    DWORD PickVertexProcessing(const D3DCAPS9& caps, D3DFORMAT format);
    // The first depth-stencil format meeting depthBitsNeeded and stencilBitsNeeded, or
    // D3DFMT_UNKNOWN when there is none.
    D3DFORMAT PickDepthStencilFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT format);

    // Saver windows and the saver's end.
    HRESULT OpenSaverWindows();
    void HandleUserActivity();
    void EndSaver();

    // Screen devices.
    void CreateScreenDevices();
    // Choose the unit's device kind and mode, and create its device (full-screen: with the
    // fallback to lower modes).
    HRESULT CreateFullScreenDevice(ScreenDevice& unit);
    HRESULT CreateWindowedDevice(ScreenDevice& unit);
    // Makes the next lower mode of `kind` its modeInUse; FALSE when there is none.
    BOOL StepDownMode(DeviceKind& kind);
    // Whether a windowed device of the adapter's kind in use works with this back-buffer
    // format; on success also its behaviour flags and depth-stencil format.
    HRESULT TestWindowedFormat(UINT adapter, D3DFORMAT backBufferFormat, DWORD& behaviorFlags,
                               D3DFORMAT& depthStencilFormat);
    // Makes unit `index` current: currentDevice, deviceArea, backBufferDesc and the texts.
    void MakeDeviceCurrent(UINT index);
    // Makes the unit that draws into `window` current; FALSE when no unit with a device does.
    BOOL MakeWindowDeviceCurrent(HWND window);
    // A full-screen window closed by the display (its monitor went away) while units on other
    // windows still draw: its units are released and it is hidden, and the saver goes on with the
    // others; FALSE, leaving everything as it is, when no other unit draws.
    BOOL DropScreen(HWND window);
    void ReleaseAllDevices();

    // The frame loop and the error display.
    void RenderFrame();
    void AnimateErrorBox();
    // Preview: keeps the saver window at the size of the window it was given, which a daemon
    // or a test may resize while the saver runs.
    void FollowPreviewWindow();

    // The per-screen display settings under the application's open settings key.
    void LoadMonitorSettings(HKEY key);
    void SaveMonitorSettings(HKEY key);
    // The display-settings dialog: 201 (a tab per monitor) with several adapters, otherwise 200;
    // IDOK or IDCANCEL. It edits the adapter records; Cancel restores them.
    INT_PTR ShowDisplaySettings(HWND owner);
    BOOL DisplaySettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void RefreshDisplaySettingsPage(HWND dialog);

    // Fields, in the order of the host's data model, with their construction defaults: every
    // field not set here is zero, empty or none. windowStyle is WS_POPUP, WS_VISIBLE,
    // WS_CAPTION, WS_SYSMENU, WS_THICKFRAME and WS_MINIMIZEBOX; fullScreenStyle WS_POPUP and
    // WS_VISIBLE.
    RunMode runMode{};
    BOOL allScreensSame{};
    HWND mainWindow{};
    HWND parentWindow{};
    HINSTANCE moduleInstance{};
    BOOL previewWait{};
    DWORD mouseMoves{};
    PasswordCheck passwordCheck;
    BOOL windowedDevices{};
    ErrorState errors;
    // The monitors, the adapters' records and the screen devices.
    DeviceSet devices;
    IDirect3D9* direct3D{};
    IDirect3DDevice9* currentDevice{};
    RECT renderArea{};
    RECT deviceArea{};
    D3DSURFACE_DESC backBufferDesc{};
    char captionText[200] = "Glimmerdeep Screensaver";
    DeviceRequests deviceRequests;
    char settingsKeyPath[200]{};
    SaverClocks clocks;
    // The current screen device's texts.
    DeviceTexts texts;
    BYTE active = 1;
    DWORD windowStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    DWORD fullScreenStyle = WS_POPUP | WS_VISIBLE;
    // When set, the run mode is read from this line instead of the process's own: the entry
    // point hands over only the Windows switches, without the program's other options.
    const char* switchLine{};
    // Whether Preview start-up waits for the preview window's first timer tick. Hack mode, a
    // preview of a daemon's window, clears it: the daemon shows that window at once, and a
    // black half second there helps no one.
    BOOL previewStartWait = TRUE;

private:
    // Preview start-up: waits until the preview window's first timer tick.
    void WaitForPreviewStart();
    // Runs the saver's messages until the quit message was taken.
    void RunMessageLoop();
    // MakeDeviceCurrent, then the unit's resource hooks: CreateDeviceResources and
    // RestoreDeviceResources, a failure entering the error state.
    void CreateUnitResources(UINT index);
    // MakeDeviceCurrent, the releasing hooks still due, then the unit's device is released.
    void ReleaseUnit(UINT index);
    // The 9x password check of HandleUserActivity: the devices are released while the system's
    // dialog is up, and made again when the password was not given.
    void CheckPassword();
    // Deletes the adapter records and releases the Direct3D object.
    void ReleaseHostObjects();
    // The saver windows still there no longer reach this host: it is going.
    void ForgetSaverWindows();

    // The last mouse position the window procedure saw; a move to it again is not counted.
    SHORT lastMouseX_ = -1;
    SHORT lastMouseY_ = -1;
    // The records as the display-settings dialog found them, for Cancel; they exist only while
    // it is open.
    std::vector<std::unique_ptr<AdapterRecord>> adapterCopies_;
    BOOL allScreensSameCopy_ = FALSE;
    // The event that marks this instance as the running one; held while the host lives, which
    // the entry point makes the process's life, so that later instances see it.
    HANDLE instanceEvent_ = nullptr;
};

}  // namespace driftglow::host
