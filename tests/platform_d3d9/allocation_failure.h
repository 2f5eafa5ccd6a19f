// Out-of-memory on demand for the tests of this folder: the executable's operator new fails the
// nth allocation made on the calling thread once it is armed.
#pragma once

namespace driftglow::d3d9::test {

// The next `allowed` allocations of this thread succeed, the one after throws std::bad_alloc;
// negative disarms.
void FailAllocationAfter(long allowed);
// True when the armed failure has happened (it then disarms itself).
bool AllocationFailed();
// False under AddressSanitizer, which keeps operator new for itself: nothing can be armed there.
bool AllocationFailureAvailable();

}  // namespace driftglow::d3d9::test
