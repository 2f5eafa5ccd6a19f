// Client sizes of windows as the windowing code last reported them, for backends whose native
// windows may lag behind (a window manager or compositor answers later, or not at all).
#pragma once

#include <map>
#include <utility>

#include "platform/win32/win_types.h"

namespace driftglow::display {

class ClientSizes {
public:
    // False when the window's size was never reported or has been forgotten.
    bool Get(HWND window, unsigned& width, unsigned& height) const {
        const auto found = sizes_.find(window);
        if (found == sizes_.end()) return false;
        width = found->second.first;
        height = found->second.second;
        return true;
    }
    void Set(HWND window, unsigned width, unsigned height) { sizes_[window] = {width, height}; }
    void Forget(HWND window) { sizes_.erase(window); }

private:
    std::map<HWND, std::pair<unsigned, unsigned>> sizes_;
};

}  // namespace driftglow::display
