// render_version.h: the one sequence that mesh and picture versions come from. Every edit anywhere
// takes the next number, so a backend cache keyed by version can never mistake a new mesh for an old
// one that happened to live at the same address.
#pragma once
#include <atomic>
#include <cstdint>

inline std::uint64_t nextRenderVersion() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
