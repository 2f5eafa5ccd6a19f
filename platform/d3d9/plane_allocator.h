// Storage for full-screen planes: system-memory surfaces, and the planes of a frame computed on
// the CPU (a layer addition). A block of 2 MB or more is mapped on its own, starting on a
// 2 MB boundary and marked for transparent huge pages, so that the first pass over a plane at
// 1920x1080 takes a few page faults instead of two thousand; the mapping ends with the block, so
// its resident size is what it holds. Smaller blocks come from the heap.
#pragma once

#include <cstddef>

void* AllocatePlane(std::size_t bytes);
void FreePlane(void* block, std::size_t bytes) noexcept;

template <typename T>
struct PlaneAllocator {
    using value_type = T;

    PlaneAllocator() = default;
    template <typename U>
    PlaneAllocator(const PlaneAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(AllocatePlane(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { FreePlane(block, count * sizeof(T)); }

    template <typename U>
    bool operator==(const PlaneAllocator<U>&) const noexcept {
        return true;
    }
};
