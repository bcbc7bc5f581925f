// ad_test_scene.h: the scene "AdTest", reached only with --scene AdTest: the advert service, a fitted
// canvas and the test panel's five buttons (InterstitialButton, RewardedVideoButton,
// ShowBannerButton, HideBannerButton, EventButton).
#pragma once

class Scene;

void buildAdTestScene(Scene& scene);
