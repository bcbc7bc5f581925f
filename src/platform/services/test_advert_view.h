// test_advert_view.h: what the simulated network draws, with the engine's UI. The advert is an
// overlay kept across loads above everything and taking every press: "Test advert", the placement,
// the whole seconds left and a button "AdSkip" ("Skip"; scripts can click it). The banner is a
// 960 x 150 design-pixel strip "Test banner" at the bottom centre of the safe area, under the advert;
// a press on it reports a click and reaches nothing below it.
#pragma once
#include <string>

#include "platform/core/handle.h"
#include "platform/services/simulated_ad_network.h"

class Engine;
class Object;
class Text;

class TestAdvertView final : public AdNetworkView {
public:
    static constexpr int kAdvertSortOrder = 32000;   // overlays stack by sort order: the advert on top
    static constexpr int kBannerSortOrder = 31000;
    static constexpr float kBannerWidth = 960;       // design pixels
    static constexpr float kBannerHeight = 150;

    TestAdvertView(SimulatedAdNetwork& network, Engine& engine) : network_(network), engine_(engine) {}
    ~TestAdvertView() override;   // removes what it drew, so no button calls a network that is gone

    void advertOpened(const std::string& placementId, int secondsLeft) override;
    void advertCountdown(int secondsLeft) override;
    void advertClosed() override;
    void bannerShown(BannerPosition position) override;
    void bannerHidden() override;

    Object* advert() const { return advert_.get(); }   // for tests: the overlay, or nullptr
    Object* banner() const { return banner_.get(); }   // the strip's canvas, or nullptr

private:
    void buildAdvert();
    void buildBanner();

    SimulatedAdNetwork& network_;
    Engine& engine_;
    Ref<Object> advert_;
    Ref<Object> advertSafeArea_;
    Ref<Text> placementText_;
    Ref<Text> secondsText_;
    Ref<Object> banner_;
    Ref<Object> bannerSafeArea_;
    Ref<Object> bannerStrip_;
};
