// A host that records the hooks Initialize and Run call, for the tests of their order.
#pragma once

#include <string>
#include <vector>

#include "host/saver_host.h"

// Overrides the host's hooks so that each call adds the hook's name to one list, in the order the
// host makes them; tests read the list directly or through Count. The caps hook also keeps its
// arguments as plain values that outlast the call. Two fields, set before the host runs, choose
// what the Direct3D and caps hooks return.
struct CapsQuery {
    DWORD devCaps;
    DWORD behaviorFlags;
    D3DFORMAT format;
};

class RecordingHost : public driftglow::host::SaverHost {
public:
    HRESULT OnDirect3DCreated() override {
        calls.push_back("OnDirect3DCreated");
        return direct3DCreatedResult;
    }
    HRESULT AcceptDeviceCaps(const D3DCAPS9& caps, DWORD behaviorFlags, D3DFORMAT format) override {
        calls.push_back("AcceptDeviceCaps");
        capsQueries.push_back({caps.DevCaps, behaviorFlags, format});
        // While rejectCaps is set every query is refused, so no combination the host offers is
        // accepted.
        return rejectCaps ? E_FAIL : S_OK;
    }
    void LoadSettings() override { calls.push_back("LoadSettings"); }
    void ShowSettingsDialog() override { calls.push_back("ShowSettingsDialog"); }

    // How often `hook` was called.
    long Count(const std::string& hook) const {
        long count = 0;
        for (const std::string& call : calls) count += call == hook ? 1 : 0;
        return count;
    }

    std::vector<std::string> calls;
    std::vector<CapsQuery> capsQueries;
    HRESULT direct3DCreatedResult = S_OK;
    bool rejectCaps = false;
};
