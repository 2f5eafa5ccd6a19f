// Adapter enumeration over a scripted Direct3D object: the collected modes, the device kinds,
// vertex processing, depth-stencil formats and the monitor each adapter drives.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "host/saver_host.h"
#include "scripted_direct3d.h"

using driftglow::host::AdapterRecord;
using driftglow::host::DeviceKind;
using driftglow::host::ModeEntry;
using driftglow::host::MonitorRecord;
using driftglow::host::SaverHost;

namespace {

// Lists the adapters of `direct3D` with the host's settings as the test left them.
class ListingHost : public SaverHost {
public:
    // The test owns the scripted object and the host just borrows its address, so the object has
    // to be declared before the host and outlive it.
    explicit ListingHost(ScriptedDirect3D& scripted) { direct3D = &scripted; }
    // A derived destructor's body runs before the base destructor, so SaverHost finds a null
    // pointer there and not the borrowed object, which it must not release.
    ~ListingHost() override { direct3D = nullptr; }
};

// Copies the half-open range from modes to modes + modeCount, so array slots beyond the count stay
// out of comparisons. A count of zero gives an empty vector.
std::vector<ModeEntry> ModesOf(const DeviceKind& kind) { return {kind.modes, kind.modes + kind.modeCount}; }

// Ten modes go in and six come out: 800x600 X8R8G8B8 at 75 Hz repeats the 60 Hz entry, 639 is one
// too narrow, 399 one too low, and the A8R8G8B8 mode is not collected. 640x400 sits exactly on the
// lower limit and stays.
TEST(AdapterList, ModesOnceEachAtLeast640By400SortedByWidthHeightAndFormat) {
    ScriptedAdapter adapter;
    adapter.modes = {
        {800, 600, 60, D3DFMT_X8R8G8B8},   {800, 600, 75, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_X8R8G8B8},
        {639, 480, 60, D3DFMT_X8R8G8B8},   {640, 399, 60, D3DFMT_R5G6B5},   {640, 400, 60, D3DFMT_R5G6B5},
        {800, 600, 60, D3DFMT_R5G6B5},     {800, 600, 60, D3DFMT_X1R5G5B5}, {1024, 768, 60, D3DFMT_X8R8G8B8},
        {1280, 1024, 60, D3DFMT_A8R8G8B8},  // not one of the formats modes are collected in
    };
    ScriptedDirect3D scripted({adapter});
    ListingHost host(scripted);
    ASSERT_EQ(host.ListAdapters(), S_OK);
    ASSERT_EQ(host.devices.adapterCount, 1u);
    const AdapterRecord& record = *host.devices.adapters[0];
    ASSERT_EQ(record.kindCount, 1u);
    const std::vector<ModeEntry> modes = ModesOf(record.kinds[0]);
    struct Size {
        UINT width;
        UINT height;
        D3DFORMAT format;
    };
    // The three 800x600 entries show the format order, which is descending by D3DFORMAT value:
    // X1R5G5B5 is 24, R5G6B5 is 23 and X8R8G8B8 is 22.
    const std::vector<Size> expected{{640, 400, D3DFMT_R5G6B5},   {640, 480, D3DFMT_X8R8G8B8},
                                     {800, 600, D3DFMT_X1R5G5B5}, {800, 600, D3DFMT_R5G6B5},
                                     {800, 600, D3DFMT_X8R8G8B8}, {1024, 768, D3DFMT_X8R8G8B8}};
    // The sizes must match before the loop, which indexes both vectors with the same counter.
    ASSERT_EQ(modes.size(), expected.size());
    for (std::size_t i = 0; i < modes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(modes[i].width, expected[i].width);
        EXPECT_EQ(modes[i].height, expected[i].height);
        EXPECT_EQ(modes[i].format, expected[i].format);
        EXPECT_EQ(modes[i].behaviorFlags, static_cast<DWORD>(D3DCREATE_HARDWARE_VERTEXPROCESSING));
    }
    EXPECT_TRUE(record.kinds[0].windowedCapable);
    EXPECT_TRUE(record.hardwareTypeSeen && record.hardwareModesFound);
    EXPECT_FALSE(record.softwareTypeSeen || record.softwareModesFound);
}

// The 120 widths run from 640 to 759, all distinct and valid, so the limit alone cuts the list.
// The 99 kept are 640 to 738, and the last of them is at index 98.
TEST(AdapterList, AtMost99ModesAreCollected) {
    ScriptedAdapter adapter;
    for (UINT width = 640; width < 640 + 120; ++width) adapter.modes.push_back({width, 480, 60, D3DFMT_X8R8G8B8});
    ScriptedDirect3D scripted({adapter});
    ListingHost host(scripted);
    ASSERT_EQ(host.ListAdapters(), S_OK);
    ASSERT_EQ(host.devices.adapters[0]->kindCount, 1u);
    EXPECT_EQ(host.devices.adapters[0]->kinds[0].modeCount, 99u);
    EXPECT_EQ(host.devices.adapters[0]->kinds[0].modes[98].width, 640u + 98);
}

// Here types is what the adapter supports, in the order it is scripted, and kinds is what the host
// should record, in the order it should record it.
struct DeviceTypeCase {
    const char* name;
    std::vector<D3DDEVTYPE> types;
    BOOL referenceAllowed;
    std::vector<D3DDEVTYPE> kinds;
};

TEST(AdapterList, DeviceKindsInOrderAndReferenceOnlyWhenAllowed) {
    const DeviceTypeCase cases[] = {
        {"all, no reference", {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF}, FALSE, {D3DDEVTYPE_HAL, D3DDEVTYPE_SW}},
        {"all, reference allowed",
         {D3DDEVTYPE_REF, D3DDEVTYPE_SW, D3DDEVTYPE_HAL},
         TRUE,
         {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF}},
        {"no hardware: its slot is reused", {D3DDEVTYPE_SW, D3DDEVTYPE_REF}, TRUE, {D3DDEVTYPE_SW, D3DDEVTYPE_REF}},
        {"reference only, not allowed", {D3DDEVTYPE_REF}, FALSE, {}},
    };
    for (const DeviceTypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAdapter adapter;
        adapter.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}};
        adapter.types.clear();
        // The zero gives the type no capability bits, which is why the loop at the end expects
        // software vertex processing for each recorded kind.
        for (const D3DDEVTYPE type : c.types) adapter.types.push_back({type, 0});
        ScriptedDirect3D scripted({adapter});
        ListingHost host(scripted);
        // The permission has to be set before ListAdapters, which reads it while enumerating.
        host.deviceRequests.referenceAllowed = c.referenceAllowed;
        ASSERT_EQ(host.ListAdapters(), S_OK);
        const AdapterRecord& record = *host.devices.adapters[0];
        std::vector<D3DDEVTYPE> kinds;
        for (UINT k = 0; k < record.kindCount; ++k) kinds.push_back(record.kinds[k].deviceType);
        EXPECT_EQ(kinds, c.kinds);
        // Leaving the reference device out of the result is not enough: when it is not allowed,
        // Direct3D must not even be asked about it. When it is allowed, the question must have
        // been asked.
        EXPECT_EQ(scripted.typesAsked.count(D3DDEVTYPE_REF) != 0, c.referenceAllowed != FALSE);
        // Without hardware transform and lighting only software vertex processing is tried.
        for (UINT k = 0; k < record.kindCount; ++k) {
            EXPECT_EQ(record.kinds[k].modes[0].behaviorFlags, static_cast<DWORD>(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
        }
    }
}

// Accepts only the vertex-processing kinds a test lists, and records every kind offered.
class VertexProcessingHost : public SaverHost {
public:
    // Records the flags before deciding, so refused combinations show up in offered too. A failure
    // result sends PickVertexProcessing on to its next candidate.
    HRESULT AcceptDeviceCaps(const D3DCAPS9&, DWORD flags, D3DFORMAT) override {
        offered.push_back(flags);
        for (const DWORD accepted : accept) {
            if (accepted == flags) return S_OK;
        }
        return E_FAIL;
    }
    std::vector<DWORD> accept;
    std::vector<DWORD> offered;
};

// The last two fields are expectations: offered is the sequence of flags put to AcceptDeviceCaps,
// and flags is the value finally returned.
struct VertexProcessingCase {
    const char* name;
    DWORD devCaps;
    std::vector<DWORD> accept;
    BOOL threadSafe;
    std::vector<DWORD> offered;
    DWORD flags;
};

TEST(AdapterList, VertexProcessingTriedInOrderUntilAccepted) {
    constexpr DWORD kTnl = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    constexpr DWORD kPure = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    // The values are D3DCREATE bits: 0x10 pure device, 0x20 software, 0x40 hardware, 0x80 mixed,
    // 0x04 multithreaded. In the last row 0x40 is refused and 0x80 accepted, then 0x04 is added to
    // give 0x84; AcceptDeviceCaps itself sees 0x80. When nothing is accepted the result is plain
    // 0, even with thread safety requested.
    const VertexProcessingCase cases[] = {
        {"pure device", kPure, {0x50, 0x40, 0x80, 0x20}, FALSE, {0x50}, 0x50},
        {"no pure device", kTnl, {0x50, 0x40, 0x80, 0x20}, FALSE, {0x40}, 0x40},
        {"pure flag without transform and lighting", D3DDEVCAPS_PUREDEVICE, {0x50, 0x40, 0x20}, FALSE, {0x20}, 0x20},
        {"mixed", kPure, {0x80, 0x20}, FALSE, {0x50, 0x40, 0x80}, 0x80},
        {"software after every hardware kind", kPure, {0x20}, FALSE, {0x50, 0x40, 0x80, 0x20}, 0x20},
        {"nothing accepted", kTnl, {}, TRUE, {0x40, 0x80, 0x20}, 0},
        {"multithreaded added", kTnl, {0x80}, TRUE, {0x40, 0x80}, 0x84},
    };
    for (const VertexProcessingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The capabilities are passed in directly, so this host works without a Direct3D object.
        VertexProcessingHost host;
        host.accept = c.accept;
        host.deviceRequests.threadSafeDevices = c.threadSafe;
        D3DCAPS9 caps{};
        caps.DevCaps = c.devCaps;
        EXPECT_EQ(host.PickVertexProcessing(caps, D3DFMT_X8R8G8B8), c.flags);
        EXPECT_EQ(host.offered, c.offered);
    }
}

struct DepthStencilCase {
    DWORD depthBits;
    DWORD stencilBits;
    std::set<D3DFORMAT> supported;
    D3DFORMAT firstExamined;  // D3DFMT_UNKNOWN: none
    D3DFORMAT result;
};

TEST(AdapterList, DepthStencilFormatIsTheFirstSupportedCandidateThatIsPreciseEnough) {
    // Candidates that are too imprecise are skipped without asking Direct3D. For 16 depth and 1
    // stencil bits, D16 has no stencil and D15S1 has one depth bit too few, so D24S8 is the first
    // one examined. With 9 stencil or 33 depth bits no candidate qualifies and nothing is asked.
    const DepthStencilCase cases[] = {
        {16, 0, {D3DFMT_D16, D3DFMT_D24S8}, D3DFMT_D16, D3DFMT_D16},
        {16, 0, {D3DFMT_D24X8, D3DFMT_D32}, D3DFMT_D16, D3DFMT_D24X8},
        {16, 1, {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24S8}, D3DFMT_D24S8, D3DFMT_D24S8},
        {15, 1, {D3DFMT_D15S1, D3DFMT_D24S8}, D3DFMT_D15S1, D3DFMT_D15S1},
        {24, 4, {D3DFMT_D24X4S4}, D3DFMT_D24S8, D3DFMT_D24X4S4},
        {24, 0, {D3DFMT_D16, D3DFMT_D32}, D3DFMT_D24X8, D3DFMT_D32},
        {32, 0, {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32}, D3DFMT_D32, D3DFMT_D32},
        {24, 9, {D3DFMT_D24S8}, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
        {33, 0, {D3DFMT_D32}, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN},
    };
    for (const DepthStencilCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depthBits << " depth, " << c.stencilBits << " stencil bits");
        ScriptedAdapter adapter;
        adapter.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}};
        adapter.depthFormats = c.supported;
        ScriptedDirect3D scripted({adapter});
        ListingHost host(scripted);
        host.deviceRequests.wantDepthStencil = TRUE;
        host.deviceRequests.depthBitsNeeded = c.depthBits;
        host.deviceRequests.stencilBitsNeeded = c.stencilBits;
        // Called before ListAdapters, so the recorded candidates checked next come from this call
        // alone.
        EXPECT_EQ(host.PickDepthStencilFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8), c.result);
        if (c.firstExamined == D3DFMT_UNKNOWN) {
            EXPECT_TRUE(scripted.depthCandidates.empty());
        } else {
            ASSERT_FALSE(scripted.depthCandidates.empty());
            EXPECT_EQ(scripted.depthCandidates.front(), c.firstExamined);
        }
        // A format without a depth-stencil format is not usable.
        ASSERT_EQ(host.ListAdapters(), S_OK);
        const AdapterRecord& record = *host.devices.adapters[0];
        // Without a depth-stencil format the adapter's one mode is dropped and the kind with it,
        // yet the adapter keeps its record and the hardware type still counts as seen.
        if (c.result == D3DFMT_UNKNOWN) {
            EXPECT_EQ(record.kindCount, 0u);
            EXPECT_TRUE(record.hardwareTypeSeen);
        } else {
            ASSERT_EQ(record.kindCount, 1u);
            EXPECT_EQ(record.kinds[0].modes[0].depthStencilFormat, c.result);
        }
    }
}

TEST(AdapterList, MonitorsMatchedByHandleNinthAdapterLastAndDesktopFormatForWindows) {
    // Made-up handle values that serve purely as identities to compare.
    const HMONITOR first = reinterpret_cast<HMONITOR>(UINT_PTR{0x101});
    const HMONITOR second = reinterpret_cast<HMONITOR>(UINT_PTR{0x102});
    std::vector<ScriptedAdapter> adapters(10);
    for (ScriptedAdapter& adapter : adapters) adapter.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}};
    // The handles are crossed on purpose, so matching by position would give the wrong pairs.
    adapters[0].monitor = second;
    adapters[1].monitor = first;
    adapters[2].desktop.Format = D3DFMT_A8R8G8B8;  // no full-screen device in the desktop's format
    ScriptedDirect3D scripted(adapters);
    ListingHost host(scripted);
    host.devices.monitorCount = 3;
    // Minus one means no adapter. It is set beforehand so that a monitor left unmatched can be
    // told from one matched to adapter 0.
    for (MonitorRecord& monitor : host.devices.monitors) monitor.adapter = -1;
    host.devices.monitors[0].monitorHandle = first;
    host.devices.monitors[1].monitorHandle = second;  // the third is not attached: no handle
    ASSERT_EQ(host.ListAdapters(), S_OK);
    // Ten adapters are offered and the tenth is left out.
    EXPECT_EQ(host.devices.adapterCount, 9u);
    EXPECT_EQ(host.devices.adapters[0]->monitor, 1);
    EXPECT_EQ(host.devices.adapters[1]->monitor, 0);
    EXPECT_EQ(host.devices.adapters[2]->monitor, -1);
    // The link is stored on both sides, so these must mirror the adapters' own monitor indices:
    // adapter 0 with monitor 1, adapter 1 with monitor 0.
    EXPECT_EQ(host.devices.monitors[0].adapter, 1);
    EXPECT_EQ(host.devices.monitors[1].adapter, 0);
    EXPECT_EQ(host.devices.monitors[2].adapter, -1);
    EXPECT_TRUE(host.devices.adapters[0]->kinds[0].windowedCapable);
    // The X8R8G8B8 mode still yields a full-screen kind; just windowed use is lost, because the
    // A8R8G8B8 desktop format is not among the collected modes.
    ASSERT_EQ(host.devices.adapters[2]->kindCount, 1u);
    EXPECT_FALSE(host.devices.adapters[2]->kinds[0].windowedCapable);
}

}  // namespace
