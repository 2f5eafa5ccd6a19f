// A saver that asks the process to quit, the way a user's SIGTERM does, as soon as its message
// loop shows the error state, so that RunSaver and Run can be called in a test and return.
#pragma once

#include <csignal>

#include "host/saver_host.h"

class QuittingHost : public SaverHost {
public:
    QuittingHost() { runMode = RunMode::FullScreen; }

    // The error display fills the error text through this hook on its first step.
    BOOL GetErrorText(HRESULT code, char* text, DWORD capacity) override {
        if (text == errorText) std::raise(SIGTERM);
        return SaverHost::GetErrorText(code, text, capacity);
    }
    // A frame of a saver that is not in the error state quits likewise.
    HRESULT AdvanceScene() override {
        std::raise(SIGTERM);
        return S_OK;
    }
    HRESULT SetUpScene() override {
        ++setUpSceneCalls;
        return setUpSceneResult;
    }

    int setUpSceneCalls = 0;
    HRESULT setUpSceneResult = S_OK;
};
