// The executable's operator new and delete over malloc, with a failure a test can arm. Kept in a
// file of their own so that no allocation they serve is inlined against them. Not under
// AddressSanitizer, whose own operator new must pair with its delete.
#include "allocation_failure.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations of this thread still allowed before one fails; negative: none fails.
thread_local long allocationsBeforeFailure = -1;
thread_local bool failed = false;

}  // namespace

namespace driftglow::d3d9::test {

void FailAllocationAfter(long allowed) {
    allocationsBeforeFailure = allowed;
    failed = false;
}

bool AllocationFailed() { return failed; }

bool AllocationFailureAvailable() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

}  // namespace driftglow::d3d9::test

#if !defined(__SANITIZE_ADDRESS__)

void* operator new(std::size_t size) {
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        failed = true;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
    if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif
