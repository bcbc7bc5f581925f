// counting_allocator.h: replaces the global new and delete of a benchmark program so that it can count
// heap allocations (gAllocations). Include it in exactly one file of a program: each bench/*.cpp is one.
// The helpers stay out of line so the compiler does not pair the replaced operators with malloc and
// free when it inlines them.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long long> gAllocations{0};

namespace counting_allocator {
[[gnu::noinline]] inline void* countedAlloc(std::size_t size) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] inline void countedFree(void* p) noexcept { std::free(p); }
}  // namespace counting_allocator

void* operator new(std::size_t size) {
    if (void* p = counting_allocator::countedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counting_allocator::countedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counting_allocator::countedAlloc(size); }
void operator delete(void* p) noexcept { counting_allocator::countedFree(p); }
void operator delete[](void* p) noexcept { counting_allocator::countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { counting_allocator::countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { counting_allocator::countedFree(p); }
