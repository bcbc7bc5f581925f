// look.h: the pictures the game's scenes put on their UI, by role. Each is made once (scenes/art).
#pragma once
#include <memory>

#include "stage/stage_table.h"

class Picture;

namespace Look {

std::shared_ptr<Picture> menuBackdrop();
std::shared_ptr<Picture> logo();
std::shared_ptr<Picture> primaryButton();
std::shared_ptr<Picture> secondaryButton();
std::shared_ptr<Picture> difficultyButton(Difficulty d);
std::shared_ptr<Picture> backButton();
std::shared_ptr<Picture> pauseButton();
std::shared_ptr<Picture> rewardButton();
std::shared_ptr<Picture> panel();
std::shared_ptr<Picture> promptPanel();
std::shared_ptr<Picture> lockOverlay();
std::shared_ptr<Picture> clearBadge(Difficulty d);   // badge 1
std::shared_ptr<Picture> fullBadge(Difficulty d);    // badge 2, the full gauge
std::shared_ptr<Picture> gaugeTrack();
std::shared_ptr<Picture> gaugeFill();
std::shared_ptr<Picture> gaugeFrame();                // drawn over the fill: transparent where it shows
std::shared_ptr<Picture> judgeBanner(int clear);      // the judgement banner of a clear state 0, 1, 2
std::shared_ptr<Picture> recordPlate();

}  // namespace Look
