// A saver that posts the quit message, as the layer does for a user's SIGTERM, as soon as its
// message loop shows the error state or a frame, so that RunSaver and Run can be called in a
// test and return.
#pragma once

#include "host/saver_host.h"

class QuittingHost : public driftglow::host::SaverHost {
public:
    QuittingHost() { runMode = driftglow::host::RunMode::FullScreen; }

    // The error display fills the error text through this hook on its first step.
    BOOL GetErrorText(HRESULT code, char* text, DWORD capacity) override {
        if (text == errors.errorText) PostQuitMessage(0);
        return SaverHost::GetErrorText(code, text, capacity);
    }
    // A frame of a saver that is not in the error state quits likewise.
    HRESULT AdvanceScene() override {
        PostQuitMessage(0);
        return S_OK;
    }
    HRESULT SetUpScene() override {
        ++setUpSceneCalls;
        return setUpSceneResult;
    }

    int setUpSceneCalls = 0;
    HRESULT setUpSceneResult = S_OK;
};
