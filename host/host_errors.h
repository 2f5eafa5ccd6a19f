// The host's own error codes and the string-table ids of their texts.
//
// One list holds code and text id together, so that GetErrorText and the codes cannot drift
// apart. An id of 2100 means the code shows the general "unspecified problem" text.
#pragma once

#include "platform/win32/win_types.h"

namespace driftglow::host {

// clang-format off
//   name                              code        text id
#define DRIFTGLOW_HOST_ERRORS(X)                                 \
    X(ErrDirectXMissing,              0x82000001u, 2101)         \
    X(ErrNoUsableAdapter,             0x82000003u, 2104)         \
    X(ErrNoDeviceKindAllowed,         0x82000005u, 2105)         \
    X(ErrFeatureMissing,              0x82000006u, 2106)         \
    X(ErrSaverInitFailed,             0x82000007u, 2102)         \
    X(ErrFeatureMissingAtDesktopMode, 0x82000009u, 2107)         \
    X(ErrMediaLoadFailed,             0x8200000Bu, 2108)         \
    X(ErrDeviceResetFailed,           0x8200000Cu, 2109)         \
    X(ErrResourceSetupFailed,         0x8200000Du, 2100)         \
    X(ErrDeviceCreationFailed,        0x8200000Eu, 2103)         \
    X(ErrPreviewUnavailable,          0x8200000Fu, 2112)
// clang-format on

#define DRIFTGLOW_DECLARE_HOST_ERROR(name, code, textId) constexpr HRESULT name = static_cast<HRESULT>(code);
DRIFTGLOW_HOST_ERRORS(DRIFTGLOW_DECLARE_HOST_ERROR)
#undef DRIFTGLOW_DECLARE_HOST_ERROR

// String-table id of the general text, shown for every code without a text of its own.
constexpr UINT kGeneralErrorTextId = 2100;

}  // namespace driftglow::host
