// Planes of 2 MB or more in mappings of their own, on huge pages where the kernel has them.
#include "platform/d3d9/plane_allocator.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

std::size_t RoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

}  // namespace

void* AllocatePlane(std::size_t bytes) {
    if (bytes < kHugePage) return ::operator new(bytes);
    const std::size_t length = RoundUp(bytes, kPage);
    // Mapped with a huge page's slack, and the slack unmapped on both sides of the aligned block.
    const std::size_t reserved = length + kHugePage;
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = RoundUp(start, kHugePage);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t end = aligned + length;
    if (start + reserved > end) munmap(reinterpret_cast<void*>(end), start + reserved - end);
    // Only advice: without huge pages the block works the same on small ones.
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void FreePlane(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes < kHugePage) {
        ::operator delete(block);
        return;
    }
    munmap(block, RoundUp(bytes, kPage));
}
