// Input and window-system happenings, read from the display and turned into messages by the
// windowing code.
#pragma once

#include <vector>

#include "platform/win32/win_types.h"

namespace driftglow::display {

// Coordinates are client coordinates of `window`.
struct WindowEvent {
    enum class Kind {
        Expose,     // rect needs repainting
        Configure,  // rect is the new client area (screen coordinates for top-level)
        KeyDown,
        KeyUp,
        ButtonDown,  // button 1 left, 2 middle, 3 right, 4 and 5 the wheel up and down
        ButtonUp,
        Motion,
        Enter,
        Close,      // the window manager asks to close
        Destroyed,  // a foreign window we watch has gone
        Iconified,
        Restored,
        FullScreenLost,
        SizeMoveEnd,  // the window manager's move or size loop is over
    };
    Kind kind = Kind::Expose;
    HWND window = nullptr;
    RECT rect{};
    int x = 0;
    int y = 0;
    unsigned button = 0;
    unsigned virtualKey = 0;
    unsigned scanCode = 0;
    char character = 0;  // what the key types, 0 for none
    bool shift = false;
    bool control = false;
    bool alt = false;
    DWORD time = 0;  // milliseconds, the clock of timeGetTime
    // Configure: the window manager moved or sized the window (a drag, or another program's
    // request), rather than answering a request of ours. It opens a move or size loop.
    bool byWindowManager = false;
};

class EventSource {
public:
    // Events that arrived since the last call, oldest first; never blocks.
    virtual void ReadEvents(std::vector<WindowEvent>& events) = 0;
    // A descriptor that becomes readable when events arrive, or -1.
    virtual int EventDescriptor() const = 0;

protected:
    ~EventSource() = default;
};

// The events of the process's display.
EventSource& CurrentEvents();

}  // namespace driftglow::display
