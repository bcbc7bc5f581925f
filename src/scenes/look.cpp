#include "scenes/look.h"

// Until the art of a role is drawn, its picture is absent and the UI shows the element's flat colour.
namespace Look {

std::shared_ptr<Picture> menuBackdrop() { return nullptr; }
std::shared_ptr<Picture> logo() { return nullptr; }
std::shared_ptr<Picture> primaryButton() { return nullptr; }
std::shared_ptr<Picture> secondaryButton() { return nullptr; }
std::shared_ptr<Picture> difficultyButton(Difficulty) { return nullptr; }
std::shared_ptr<Picture> backButton() { return nullptr; }
std::shared_ptr<Picture> pauseButton() { return nullptr; }
std::shared_ptr<Picture> rewardButton() { return nullptr; }
std::shared_ptr<Picture> panel() { return nullptr; }
std::shared_ptr<Picture> promptPanel() { return nullptr; }
std::shared_ptr<Picture> lockOverlay() { return nullptr; }
std::shared_ptr<Picture> clearBadge(Difficulty) { return nullptr; }
std::shared_ptr<Picture> fullBadge(Difficulty) { return nullptr; }
std::shared_ptr<Picture> gaugeFrame() { return nullptr; }
std::shared_ptr<Picture> judgeBanner() { return nullptr; }

}  // namespace Look
