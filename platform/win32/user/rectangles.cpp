// Rectangle helpers.
#include "platform/win32/rectangles.h"

#include <algorithm>

// Tests and joins rectangles, treating a null pointer or a non-positive width or height as empty.
BOOL WINAPI IsRectEmpty(const RECT* lprc) {
    return lprc == nullptr || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (lprcDst == nullptr) return FALSE;
    const bool firstEmpty = IsRectEmpty(lprcSrc1);
    const bool secondEmpty = IsRectEmpty(lprcSrc2);
    if (firstEmpty && secondEmpty) {
        *lprcDst = RECT{};
        return FALSE;
    }
    // An empty source must not stretch the result: joining {0,0,0,0} with {50,50,90,90} gives the
    // latter unchanged. Null counts as empty, so past this branch both pointers can be read.
    if (firstEmpty || secondEmpty) {
        *lprcDst = firstEmpty ? *lprcSrc2 : *lprcSrc1;
        return TRUE;
    }
    *lprcDst = RECT{std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
                    std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
    return TRUE;
}
