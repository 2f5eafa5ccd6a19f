// MulDiv: a 32-bit scaling through a 64-bit product, rounded half away from zero.
#include <climits>
#include <cstdlib>

#include "platform/win32/kernel.h"

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) {
        return -1;
    }
    const LONGLONG product = static_cast<LONGLONG>(nNumber) * nNumerator;
    const bool negative = (product < 0) != (nDenominator < 0);
    // |INT_MIN * INT_MIN| = 2^62 fits, so the magnitudes never overflow.
    const ULONGLONG magnitude = static_cast<ULONGLONG>(product < 0 ? -product : product);
    const ULONGLONG divisor = static_cast<ULONGLONG>(std::llabs(static_cast<LONGLONG>(nDenominator)));
    const ULONGLONG quotient = (magnitude + divisor / 2) / divisor;
    if (negative ? quotient > static_cast<ULONGLONG>(INT_MAX) + 1 : quotient > INT_MAX) {
        return -1;
    }
    return negative ? static_cast<int>(-static_cast<LONGLONG>(quotient)) : static_cast<int>(quotient);
}
