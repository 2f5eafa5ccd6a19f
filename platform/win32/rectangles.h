// Rectangle helpers of the Win32 subset. A rectangle is empty when it has no area (right <= left
// or bottom <= top).
#pragma once

#include "platform/win32/win_types.h"

BOOL WINAPI IsRectEmpty(const RECT* lprc);
// The smallest rectangle holding both; an empty source adds nothing. FALSE when the union is
// empty (then *lprcDst is all zero).
BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
