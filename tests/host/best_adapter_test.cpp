// The best adapter: the first with hardware modes in monitor order, else the last with
// software modes, else none.
#include <gtest/gtest.h>

#include <vector>

#include "host/saver_host.h"

using driftglow::host::AdapterRecord;
using driftglow::host::SaverHost;

namespace {

struct AdapterModes {
    bool hardware;
    bool software;
};

struct BestCase {
    const char* name;
    // Read in monitor order, which need not be adapter order: the index is the monitor number, the
    // value an index into adapters.
    std::vector<LONG> monitorAdapters;  // per monitor record; -1: no adapter
    std::vector<AdapterModes> adapters;
    LONG expected;
};

// The order cases worked through: with monitors {1, 0, 2}, adapter 1 has only software modes,
// adapter 0 has hardware modes and ends the search, so adapter 2 is not reached. With {2, 0, 1},
// adapters 2 and 0 have software modes and adapter 1 has none, so the later software find, 0,
// replaces 2.
const BestCase kBestCases[] = {
    {"no monitor", {}, {}, -1},
    {"no adapter on any monitor", {-1, -1}, {{true, true}}, -1},
    {"the first hardware adapter in monitor order", {1, 0, 2}, {{true, false}, {false, true}, {true, true}}, 0},
    {"hardware wins over an earlier software adapter", {0, 1}, {{false, true}, {true, false}}, 1},
    {"the last software adapter when none has hardware modes",
     {2, 0, 1},
     {{false, true}, {false, false}, {false, true}},
     0},
    {"an adapter without modes is never chosen", {0, -1}, {{false, false}}, -1},
};

TEST(BestAdapter, FirstHardwareElseLastSoftware) {
    for (const BestCase& c : kBestCases) {
        SCOPED_TRACE(c.name);
        SaverHost host;
        host.devices.monitorCount = static_cast<UINT>(c.monitorAdapters.size());
        for (UINT m = 0; m < host.devices.monitorCount; ++m) host.devices.monitors[m].adapter = c.monitorAdapters[m];
        host.devices.adapterCount = static_cast<UINT>(c.adapters.size());
        for (UINT a = 0; a < host.devices.adapterCount; ++a) {
            // The empty braces value-initialise the record, so the fields not set below do not
            // hold leftover memory.
            host.devices.adapters[a] = new AdapterRecord{};
            host.devices.adapters[a]->hardwareModesFound = c.adapters[a].hardware;
            host.devices.adapters[a]->softwareModesFound = c.adapters[a].software;
        }
        EXPECT_EQ(host.PickBestAdapter(), c.expected);
    }
}

}  // namespace
