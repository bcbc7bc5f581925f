// Idle frames allocate nothing: a banner routine waiting for a banner that never comes, and the
// network's pending timers, cost no allocation per frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "orvo/advertisement_utility.h"
#include "platform/services/simulated_ad_network.h"
#include "support/headless.h"

namespace {

// Counts the allocations made on this thread while counting is on.
thread_local bool counting = false;
thread_local long allocations = 0;

struct CountAllocations {
    CountAllocations() {
        allocations = 0;
        counting = true;
    }
    ~CountAllocations() { counting = false; }
    long count() const { return allocations; }
};

}  // namespace

// Under AddressSanitizer the sanitizer owns the heap (and every form of new): the count is left out.
#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The replaced operator new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

TEST(IdleAllocation, WaitingBannerRoutinesAndNetworkTimersAllocateNothing) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#endif
    for (const AdsMode mode : {AdsMode::Finish, AdsMode::Never}) {
        TestEngine t;
        auto& net = t.engine.addModule<SimulatedAdNetwork>(mode, [&t] { return t.engine.realTime(); });
        net.serve("banner", {"video", "rewardedVideo"});
        t.scene("S", [](Scene& s) {
            auto& service = s.createObject("AdvertisementUtility").add<Orvo::AdvertisementUtility>();
            service.appSettingData.androidGameID = "g";
        });
        t.start("S");
        t.frames(2);
        Orvo::AdvertisementUtility::Instance()->ShowBanner();   // a second waiting routine
        t.frames(31);   // each routine has polled once: the engine's wait lists have their room
        {
            // Before the banner loads: readiness and load timers pending, two routines waiting.
            CountAllocations count;
            t.frames(25);
            EXPECT_EQ(count.count(), 0) << toString(mode);
        }
        if (mode == AdsMode::Never) {
            t.frames(10);   // the load error is reported; the routines poll on without end
            CountAllocations count;
            t.frames(300);   // ten polls of each routine
            EXPECT_EQ(count.count(), 0) << "polling a banner that never comes";
        }
    }
}
