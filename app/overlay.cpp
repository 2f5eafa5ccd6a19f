// The overlay text: the host's statistics for the current screen device and the key list, laid
// over the finished frame in grey 200, one 20-pixel line each from the back buffer's left edge.
#include "app/overlay.h"

#include <cstdio>

namespace driftglow::app {

namespace {

constexpr D3DCOLOR kOverlayColour = 0xFFC8C8C8;
constexpr LONG kLineHeight = 20;
constexpr LONG kRightMargin = 20;

// The runs of spaces line the descriptions up in the proportional face.
constexpr const char* kHelpLines[] = {
    "F1        show help",         "ESC      exit", "A         show setting window", "S         show frame rate",
    "F         full/windowd mode",
};

}  // namespace

HRESULT Overlay::Draw(ID3DXFont* font, UINT backBufferWidth, const host::DeviceTexts& texts) const {
    if (font == nullptr) return S_OK;
    const LONG right = static_cast<LONG>(backBufferWidth) - kRightMargin;
    LONG top = 0;
    char line[260];
    // The host's texts are copied as data, never used as a format.
    const auto drawLine = [&](const char* first, const char* second) {
        std::snprintf(line, sizeof line, "%s%s", first, second);
        RECT rect{0, top, right, top + kLineHeight};
        font->DrawTextA(nullptr, line, -1, &rect, DT_NOCLIP, kOverlayColour);
        top += kLineHeight;
    };
    if (showFrameStats) {
        drawLine(texts.frameText, texts.backBufferFormatName);
        drawLine(texts.deviceText, "");
        top += kLineHeight;
    }
    if (showHelp) {
        for (const char* help : kHelpLines) drawLine(help, "");
    }
    return S_OK;
}

}  // namespace driftglow::app
