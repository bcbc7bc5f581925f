// manual_network.h: a simulated advertising network on a clock the test moves by hand, serving the
// default placements, for tests of the network and of the advert formats without an engine.
#pragma once
#include "platform/services/simulated_ad_network.h"

struct ManualNetwork {
    double now = 0;
    SimulatedAdNetwork net;

    explicit ManualNetwork(AdsMode mode, bool init = true) : net(mode, [this] { return now; }) {
        net.serve("banner", {"video", "rewardedVideo"});
        if (init) net.initialize("game-1", true);
    }
    // Moves the clock on in 60 Hz frames, running the service step of each.
    void advance(double seconds) {
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): a negative time runs no frame whichever way it rounds
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            now += 1.0 / 60;
            net.update();
        }
    }
};
