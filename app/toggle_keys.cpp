// The toggle keys and their commands.
#include "app/toggle_keys.h"

#include "resource_ids.h"

namespace driftglow::app {

namespace {

// The key of each toggle command, as a bit of the held set.
struct ToggleKey {
    WORD command;
    UINT virtualKey;
    unsigned bit;
};
constexpr ToggleKey kToggleKeys[] = {
    {resource_id::FrameStatsUpper, 'S', 1u << 0}, {resource_id::FrameStatsLower, 'S', 1u << 0},
    {resource_id::FullScreenUpper, 'F', 1u << 1}, {resource_id::FullScreenLower, 'F', 1u << 1},
    {resource_id::Topmost, VK_F4, 1u << 2},       {resource_id::Help, VK_F1, 1u << 3},
};

}  // namespace

bool ToggleKeys::FirstOfKeyPress(WORD command) {
    for (const ToggleKey& key : kToggleKeys) {
        if (key.command != command) continue;
        if (held_ & key.bit) return false;
        held_ |= key.bit;
    }
    return true;
}

void ToggleKeys::KeyUp(WPARAM virtualKey) {
    for (const ToggleKey& key : kToggleKeys) {
        if (key.virtualKey == virtualKey) held_ &= ~key.bit;
    }
}

}  // namespace driftglow::app
