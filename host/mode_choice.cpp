// Choosing a full-screen display mode, and stepping down to a lower one when a device cannot be
// made in the mode tried.
#include "host/mode_choice.h"

#include "host/saver_host.h"

namespace driftglow::host {

namespace {

// Picks an index into a device kind's mode list, for the first attempt and for later retries.
// ChooseFullScreenMode tries one search after another until an entry is found; a search that finds
// nothing answers kNone, which cannot be mistaken for a real index. StepDownMode starts from
// modeInUse, which must already be a valid index, and overwrites it. Each step either lowers the
// pixel count or keeps the size and leaves 32 bits, so repeated calls come to an end.
constexpr UINT kNone = ~0u;

bool IsThirtyTwoBit(D3DFORMAT format) { return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8; }

bool IsSixteenBit(D3DFORMAT format) {
    return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5 ||
           format == D3DFMT_A4R4G4B4 || format == D3DFMT_X4R4G4B4;
}

// Every format other than the two 32-bit ones counts as 16.
UINT BitDepth(D3DFORMAT format) { return IsThirtyTwoBit(format) ? 32 : 16; }

UINT SavedMode(const AdapterRecord& adapter, const DeviceKind& kind) {
    // A saved width of 0 means no mode was saved. A saved mode that this kind does not list also
    // ends in kNone, so the next rule decides.
    if (adapter.savedWidth == 0) return kNone;
    for (UINT i = 0; i < kind.modeCount; ++i) {
        const ModeEntry& mode = kind.modes[i];
        if (mode.width == adapter.savedWidth && mode.height == adapter.savedHeight &&
            mode.format == adapter.savedFormat) {
            return i;
        }
    }
    return kNone;
}

// Software rendering is cheapest in the lowest mode; 400-line modes are left out.
UINT LowestMode(const DeviceKind& kind) {
    UINT found = kNone;
    for (UINT i = 0; i < kind.modeCount; ++i) {
        const ModeEntry& mode = kind.modes[i];
        if (mode.height == 400) continue;
        // At equal height a 16-bit find is kept and any other is replaced: with 640x480 in 32 bits
        // at index 0 and in 16 bits at index 1, the result is 1.
        if (found == kNone || mode.height < kind.modes[found].height ||
            (mode.height == kind.modes[found].height && !IsSixteenBit(kind.modes[found].format))) {
            found = i;
        }
    }
    return found;
}

UINT DesktopSizedMode(const AdapterRecord& adapter, const DeviceKind& kind) {
    UINT found = kNone;
    for (UINT i = 0; i < kind.modeCount; ++i) {
        const ModeEntry& mode = kind.modes[i];
        if (mode.width != adapter.desktopMode.Width || mode.height != adapter.desktopMode.Height) continue;
        if (IsThirtyTwoBit(mode.format)) return i;
        // Kept as the fallback while the scan goes on looking for a 32-bit mode of this size.
        if (found == kNone) found = i;
    }
    return found;
}

UINT LargestMode(const DeviceKind& kind) {
    UINT found = kNone;
    for (UINT i = 0; i < kind.modeCount; ++i) {
        const ModeEntry& mode = kind.modes[i];
        if (found == kNone) {
            found = i;
            continue;
        }
        const ModeEntry& best = kind.modes[found];
        if (mode.width > best.width || mode.height > best.height ||
            (mode.width == best.width && mode.height == best.height && BitDepth(mode.format) > BitDepth(best.format))) {
            found = i;
        }
    }
    return found;
}

}  // namespace

UINT ChooseFullScreenMode(const AdapterRecord& adapter, const DeviceKind& kind, bool softwareKind) {
    UINT found = SavedMode(adapter, kind);
    if (found == kNone) found = softwareKind ? LowestMode(kind) : DesktopSizedMode(adapter, kind);
    // A software kind gets here too when all its modes have 400 lines.
    if (found == kNone) found = LargestMode(kind);
    return found == kNone ? 0 : found;
}

BOOL SaverHost::StepDownMode(DeviceKind& kind) {
    const ModeEntry& current = kind.modes[kind.modeInUse];
    // Widened before multiplying, so the product cannot wrap at 32 bits.
    const ULONGLONG currentArea = ULONGLONG{current.width} * current.height;
    const bool currentThirtyTwo = IsThirtyTwoBit(current.format);
    UINT found = kNone;
    ULONGLONG foundArea = 0;
    bool foundThirtyTwo = false;
    for (UINT i = 0; i < kind.modeCount; ++i) {
        if (i == kind.modeInUse) continue;
        const ModeEntry& mode = kind.modes[i];
        const bool thirtyTwo = IsThirtyTwoBit(mode.format);
        // The same size in fewer bits is the smallest step down.
        if (currentThirtyTwo && mode.width == current.width && mode.height == current.height && !thirtyTwo) {
            found = i;
            // Without this break, a later mode of smaller area could replace the find, as
            // foundArea was not updated for it.
            break;
        }
        const ULONGLONG area = ULONGLONG{mode.width} * mode.height;
        if (area >= currentArea) continue;
        if (area > foundArea || (!foundThirtyTwo && thirtyTwo)) {
            found = i;
            foundArea = area;
            foundThirtyTwo = thirtyTwo;
        }
    }
    // Nothing lower is listed; modeInUse keeps its value.
    if (found == kNone) return FALSE;
    kind.modeInUse = found;
    return TRUE;
}

}  // namespace driftglow::host
