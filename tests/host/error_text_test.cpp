// Error texts from the string table, the error message box, and display-format names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/format_name.h"
#include "host/saver_host.h"
#include "platform/win32/testing.h"

using driftglow::host::ErrDeviceCreationFailed;
using driftglow::host::ErrDeviceResetFailed;
using driftglow::host::ErrDirectXMissing;
using driftglow::host::ErrFeatureMissing;
using driftglow::host::ErrFeatureMissingAtDesktopMode;
using driftglow::host::ErrMediaLoadFailed;
using driftglow::host::ErrNoDeviceKindAllowed;
using driftglow::host::ErrNoUsableAdapter;
using driftglow::host::ErrPreviewUnavailable;
using driftglow::host::ErrResourceSetupFailed;
using driftglow::host::ErrSaverInitFailed;
using driftglow::host::FormatName;
using driftglow::host::SaverHost;

namespace {

namespace wintest = driftglow::win32::testing;

// Shared by the codes that have no text of their own, and always paired with FALSE in the table.
constexpr char kGeneralText[] = "There was an unspecified problem with this screen saver.";

struct ErrorTextCase {
    HRESULT code;
    const char* text;
    // The expected return value: TRUE if the code has its own text, FALSE if the general one was
    // filled in. The buffer gets a text in both cases.
    BOOL ownText;
};

// The general text is not just for unknown numbers: S_OK and ErrResourceSetupFailed get it too.
const ErrorTextCase kErrorTexts[] = {
    {E_FAIL, kGeneralText, FALSE},
    {S_OK, kGeneralText, FALSE},
    {static_cast<HRESULT>(0x80001234u), kGeneralText, FALSE},
    {ErrResourceSetupFailed, kGeneralText, FALSE},
    {ErrDirectXMissing, "Direct3D 8.0 could not be initialized.  Please install the latest version of DirectX.", TRUE},
    {ErrSaverInitFailed, "Could not initialize the screen saver.", TRUE},
    {ErrDeviceCreationFailed, "Could not create the Direct3D device.", TRUE},
    {ErrNoUsableAdapter, "Could not find any compatible Direct3D devices.", TRUE},
    {ErrNoDeviceKindAllowed, "No hardware-accelerated Direct3D devices were found.", TRUE},
    {ErrFeatureMissing,
     "This screen saver requires functionality that is not available on your Direct3D hardware "
     "accelerator.",
     TRUE},
    {ErrFeatureMissingAtDesktopMode,
     "This screen saver requires functionality that is not available on your Direct3D hardware "
     "accelerator with the current desktop display settings.",
     TRUE},
    {ErrMediaLoadFailed, "Could not load required media.", TRUE},
    {ErrDeviceResetFailed, "Could not reset the Direct3D device.", TRUE},
    {E_OUTOFMEMORY, "Not enough memory.", TRUE},
    {D3DERR_OUTOFVIDEOMEMORY, "Not enough video memory.", TRUE},
    {ErrPreviewUnavailable, "No preview available", TRUE},
};

TEST(ErrorText, EveryCodeGivesItsText) {
    SaverHost host;
    for (const ErrorTextCase& c : kErrorTexts) {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<DWORD>(c.code));
        char text[512];
        // Filled with a nonzero byte so that the string can end only where GetErrorText writes its
        // terminator.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(host.GetErrorText(c.code, text, sizeof text), c.ownText);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(ErrorText, CutToTheBufferAndTerminated) {
    SaverHost host;
    // Larger than the size of 8 passed below, so that bytes 8 to 11 show a write past the stated
    // end.
    char text[12];
    std::memset(text, 'x', sizeof text);
    // Size 8 leaves room for seven characters and the terminator: "Not enough memory." becomes
    // "Not eno", with the zero in text[7]. The result is still TRUE, as it tells which text was
    // chosen and not whether it fitted.
    EXPECT_TRUE(host.GetErrorText(E_OUTOFMEMORY, text, 8));
    EXPECT_STREQ(text, "Not eno");
    EXPECT_EQ(text[8], 'x');
}

TEST(ErrorText, MessageBoxOwnedByMainWindowWithCaption) {
    // The recorded boxes outlive a single test, so they are cleared here for the count of one, and
    // again at the end for the tests that follow.
    wintest::Reset();
    SaverHost host;
    // A made-up handle, used only to see that the same value arrives as the owner of the box.
    host.mainWindow = reinterpret_cast<HWND>(UINT_PTR{0x4321});
    std::strcpy(host.captionText, "Caption under test");
    // The code comes back unchanged, so a caller can show the message and return the error in one
    // statement.
    EXPECT_EQ(host.ShowErrorMessage(ErrNoUsableAdapter), ErrNoUsableAdapter);
    const auto boxes = wintest::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, host.mainWindow);
    EXPECT_EQ(boxes[0].text, "Could not find any compatible Direct3D devices.");
    EXPECT_EQ(boxes[0].caption, "Caption under test");
    // Masked because the type may carry other flags, such as those for the buttons.
    EXPECT_EQ(boxes[0].type & MB_ICONERROR, MB_ICONERROR);
    wintest::Reset();
}

struct FormatNameCase {
    // A plain number, not the enumeration, so that the table can hold values without a name, such
    // as 1000; the cast is made at the call.
    DWORD format;
    bool keepPrefix;
    const char* name;
};

// D3DFMT_UNKNOWN is a named format and follows the prefix rule. "Unknown format" is the answer for
// a number outside the list and reads the same with or without the prefix.
const FormatNameCase kFormatNames[] = {
    {D3DFMT_R5G6B5, false, "R5G6B5"},
    {D3DFMT_R5G6B5, true, "D3DFMT_R5G6B5"},
    {22, true, "D3DFMT_X8R8G8B8"},
    {22, false, "X8R8G8B8"},
    {D3DFMT_UNKNOWN, true, "D3DFMT_UNKNOWN"},
    {D3DFMT_D16_LOCKABLE, false, "D16_LOCKABLE"},
    {D3DFMT_CxV8U8, true, "D3DFMT_CxV8U8"},
    {D3DFMT_MULTI2_ARGB8, true, "D3DFMT_MULTI2_ARGB8"},
    {D3DFMT_DXT2, false, "DXT2"},
    {D3DFMT_UYVY, true, "D3DFMT_UYVY"},
    {1000, false, "Unknown format"},
    {1000, true, "Unknown format"},
    // Published formats that are not in the named list.
    {D3DFMT_A1, true, "Unknown format"},
    {D3DFMT_R8G8_B8G8, false, "Unknown format"},
};

TEST(FormatName, NamedAndUnnamedFormats) {
    for (const FormatNameCase& c : kFormatNames) {
        SCOPED_TRACE(testing::Message() << c.format << (c.keepPrefix ? " with prefix" : " without prefix"));
        EXPECT_STREQ(FormatName(static_cast<D3DFORMAT>(c.format), c.keepPrefix), c.name);
    }
}

}  // namespace
