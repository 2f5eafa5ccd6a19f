// The full-screen mode a device kind starts in, and the step down to a lower mode after a
// failed creation. Mode lists are sorted as the adapter listing sorts them: width, height, then
// format value descending (X1R5G5B5 24, R5G6B5 23, X8R8G8B8 22).
#include <gtest/gtest.h>

#include <vector>

#include "host/mode_choice.h"
#include "host/saver_host.h"

using driftglow::host::AdapterRecord;
using driftglow::host::ChooseFullScreenMode;
using driftglow::host::DeviceKind;
using driftglow::host::SaverHost;

namespace {

// Checks the choice of a starting mode and the step down from it with tables of small mode lists.
// Expected results are indexes into a row's own list, so reordering or inserting modes changes
// what the numbers mean. MakeKind turns a list into the DeviceKind that both ChooseFullScreenMode
// and StepDownMode read; the step down also changes that kind's modeInUse. The last test repeats
// the step until it finds nothing lower.
struct Mode {
    UINT width;
    UINT height;
    D3DFORMAT format;
};

// X8 is the 32-bit format of these tables; R5 and X1 are both 16-bit and rank alike where only the
// bit depth counts.
constexpr D3DFORMAT X8 = D3DFMT_X8R8G8B8;
constexpr D3DFORMAT R5 = D3DFMT_R5G6B5;
constexpr D3DFORMAT X1 = D3DFMT_X1R5G5B5;

// The zeroed kind starts with modeCount 0, which serves as the write index and ends as the length.
// The list must fit into kind.modes, as nothing here checks it.
DeviceKind MakeKind(D3DDEVTYPE type, const std::vector<Mode>& modes) {
    DeviceKind kind{};
    kind.deviceType = type;
    for (const Mode& mode : modes)
        kind.modes[kind.modeCount++] = {mode.width, mode.height, mode.format, 0x20, D3DFMT_UNKNOWN};
    return kind;
}

// An empty saved mode has width 0, which leaves the choice to the automatic rules. Those differ by
// type: hardware and reference kinds look for the desktop's size, a software kind for a small
// 16-bit mode.
struct ChoiceCase {
    const char* name;
    D3DDEVTYPE type;
    Mode desktop;
    Mode saved;  // width 0: automatic
    std::vector<Mode> modes;
    UINT expected;
};

// Indexes 0 to 2 are 640x480, 3 and 4 are 800x600, 5 and 6 are 1024x768, with the 32-bit mode last
// at each size. There is no 800x600 in X1R5G5B5, which the row with a vanished saved mode relies
// on.
const std::vector<Mode> kCommonModes{{640, 480, X1}, {640, 480, R5},  {640, 480, X8}, {800, 600, R5},
                                     {800, 600, X8}, {1024, 768, R5}, {1024, 768, X8}};

// clang-format off
const ChoiceCase kChoiceCases[] = {
    {"the saved mode when the list has it", D3DDEVTYPE_HAL, {1024, 768, X8}, {800, 600, X8}, kCommonModes, 4},
    {"the saved mode also for a software kind", D3DDEVTYPE_SW, {1024, 768, X8}, {1024, 768, R5}, kCommonModes, 5},
    {"a saved mode that is gone leaves the automatic choice", D3DDEVTYPE_HAL, {1024, 768, X8}, {800, 600, X1},
     kCommonModes, 6},
    {"hardware: the desktop's size in 32 bits", D3DDEVTYPE_HAL, {1024, 768, X8}, {}, kCommonModes, 6},
    {"hardware: the desktop's size in 32 bits also on a 16-bit desktop", D3DDEVTYPE_HAL, {800, 600, R5}, {},
     kCommonModes, 4},
    {"hardware: the first of the desktop's size without 32 bits", D3DDEVTYPE_HAL, {640, 480, X8}, {},
     {{640, 480, X1}, {640, 480, R5}, {800, 600, X8}}, 0},
    {"reference: the desktop's size like hardware", D3DDEVTYPE_REF, {800, 600, X8}, {}, kCommonModes, 4},
    {"hardware: the largest when the desktop's size is missing", D3DDEVTYPE_HAL, {1920, 1080, X8}, {},
     kCommonModes, 6},
    {"largest: a wider mode replaces, then more bits at its size", D3DDEVTYPE_HAL, {1920, 1080, X8}, {},
     {{1024, 768, X8}, {1280, 720, R5}, {1280, 720, X8}}, 2},
    {"largest: a later wider mode replaces a higher one", D3DDEVTYPE_HAL, {1920, 1080, X8}, {},
     {{800, 1200, X8}, {1280, 720, X8}}, 1},
    {"largest: more bits at the same size", D3DDEVTYPE_HAL, {1920, 1080, X8}, {},
     {{800, 600, X1}, {800, 600, R5}, {800, 600, X8}}, 2},
    {"software: the smallest height, the first 16-bit one kept", D3DDEVTYPE_SW, {1024, 768, X8}, {}, kCommonModes,
     0},
    {"software: 400-line modes are left out", D3DDEVTYPE_SW, {1024, 768, X8}, {},
     {{640, 400, X1}, {640, 400, X8}, {800, 600, X8}, {1024, 768, R5}}, 2},
    {"software: at equal height a later mode replaces a 32-bit one", D3DDEVTYPE_SW, {1024, 768, X8}, {},
     {{640, 480, X8}, {720, 480, R5}, {848, 480, X8}, {800, 600, R5}}, 1},
    {"software: only 400-line modes leave the largest", D3DDEVTYPE_SW, {1024, 768, X8}, {},
     {{640, 400, R5}, {640, 400, X8}}, 1},
};
// clang-format on

TEST(ModeChoice, FirstRuleThatFindsAModeWins) {
    for (const ChoiceCase& c : kChoiceCases) {
        SCOPED_TRACE(c.name);
        AdapterRecord adapter{};
        adapter.desktopMode = {c.desktop.width, c.desktop.height, 60, c.desktop.format};
        adapter.savedWidth = c.saved.width;
        adapter.savedHeight = c.saved.height;
        adapter.savedFormat = c.saved.format;
        const DeviceKind kind = MakeKind(c.type, c.modes);
        // The last argument is true for software kinds only. With the common list and nothing
        // saved, it moves the result from index 6, the desktop's size in 32 bits, to index 0, the
        // first 16-bit mode of the smallest height.
        EXPECT_EQ(ChooseFullScreenMode(adapter, kind, c.type == D3DDEVTYPE_SW), c.expected);
    }
}

// When found is false, next is not looked at; the test then expects modeInUse to stay at current.
struct StepCase {
    const char* name;
    std::vector<Mode> modes;
    UINT current;
    bool found;
    UINT next;
};

// "Smaller" is measured by area: from 1024x768 (786432 pixels) the next is 800x600 (480000). List
// order matters too: 832x480 in 32 bits (399360) replaces the 800x600 16-bit mode listed before
// it, but a 640x480 32-bit mode listed first gives way to the larger 800x600.
const StepCase kStepCases[] = {
    {"32 bits step to 16 bits at the same size", kCommonModes, 6, true, 5},
    {"16 bits step to the largest smaller area, preferring 32 bits", kCommonModes, 5, true, 4},
    {"a 32-bit mode without a 16-bit twin steps to a smaller area",
     {{640, 480, X8}, {800, 600, R5}, {1024, 768, X8}},
     2,
     true,
     1},
    {"at the same area 32 bits win", {{640, 480, R5}, {800, 600, R5}, {800, 600, X8}, {1024, 768, R5}}, 3, true, 2},
    {"a later smaller 32-bit mode replaces a larger 16-bit one",
     {{800, 600, R5}, {832, 480, X8}, {1024, 768, R5}},
     2,
     true,
     1},
    {"an area in between comes before a smaller 32-bit mode",
     {{640, 480, X8}, {800, 600, R5}, {1024, 768, R5}},
     2,
     true,
     1},
    {"the same area in another shape is no step down", {{800, 600, X8}, {600, 800, X8}}, 0, false, 0},
    {"the smallest mode has nothing below it", kCommonModes, 0, false, 0},
    {"the 32-bit smallest mode steps only to its 16-bit twin", kCommonModes, 2, true, 0},
};

TEST(ModeChoice, StepDownMode) {
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        SaverHost host;
        DeviceKind kind = MakeKind(D3DDEVTYPE_HAL, c.modes);
        kind.modeInUse = c.current;
        EXPECT_EQ(host.StepDownMode(kind), c.found ? TRUE : FALSE);
        // A failed step must leave the mode in use untouched, as the kind would otherwise point at
        // a mode that was never chosen.
        EXPECT_EQ(kind.modeInUse, c.found ? c.next : c.current);
    }
}

// Stepping down from the largest mode visits every size once and ends.
TEST(ModeChoice, StepsDownEndAtTheSmallestMode) {
    SaverHost host;
    DeviceKind kind = MakeKind(D3DDEVTYPE_HAL, kCommonModes);
    kind.modeInUse = 6;
    std::vector<UINT> visited{kind.modeInUse};
    while (host.StepDownMode(kind)) visited.push_back(kind.modeInUse);
    // Index 1 is skipped: the step from 640x480 in 32 bits takes the first 16-bit mode of that
    // size, index 0, and no smaller area is left below it.
    EXPECT_EQ(visited, (std::vector<UINT>{6, 5, 4, 3, 2, 0}));
}

}  // namespace
