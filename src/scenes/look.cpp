/*
 * Maps the roles that scenes ask pictures for to the drawing functions of scenes/art. The
 * functions hold no state and only forward the call, so the choice of style or icon stays in one
 * place: the primary and secondary buttons are one drawing in two styles, back and pause one
 * drawing with two icons. Restyling a role means changing its line here, while the scenes' calls
 * stay as they are.
 */
#include "scenes/look.h"

#include "scenes/art/backdrop_art.h"
#include "scenes/art/badge_art.h"
#include "scenes/art/button_art.h"
#include "scenes/art/gauge_art.h"
#include "scenes/art/judgement_art.h"
#include "scenes/art/lock_art.h"
#include "scenes/art/logo_art.h"
#include "scenes/art/panel_art.h"

namespace Look {

std::shared_ptr<Picture> menuBackdrop() { return Art::menuBackdrop(); }
std::shared_ptr<Picture> logo() { return Art::titleLogo(); }
std::shared_ptr<Picture> primaryButton() { return Art::buttonBackground(Art::ButtonStyle::Primary); }
std::shared_ptr<Picture> secondaryButton() { return Art::buttonBackground(Art::ButtonStyle::Secondary); }
std::shared_ptr<Picture> difficultyButton(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return Art::buttonBackground(Art::ButtonStyle::Easy);
        case Difficulty::Normal: return Art::buttonBackground(Art::ButtonStyle::Normal);
        // Hard leaves the switch instead of returning inside it, so the return below also serves a
        // value outside the three enumerators and there is a picture on every path.
        case Difficulty::Hard: break;
    }
    return Art::buttonBackground(Art::ButtonStyle::Hard);
}
std::shared_ptr<Picture> backButton() { return Art::iconButton(Art::ButtonIcon::Back); }
std::shared_ptr<Picture> pauseButton() { return Art::iconButton(Art::ButtonIcon::Pause); }
std::shared_ptr<Picture> rewardButton() { return Art::rewardButton(); }
std::shared_ptr<Picture> panel() { return Art::panelBackground(); }
std::shared_ptr<Picture> promptPanel() { return Art::promptPanel(); }
std::shared_ptr<Picture> lockOverlay() { return Art::lockOverlay(); }
std::shared_ptr<Picture> clearBadge(Difficulty d) { return Art::clearBadge(d); }
std::shared_ptr<Picture> fullBadge(Difficulty d) { return Art::fullComboBadge(d); }
std::shared_ptr<Picture> gaugeTrack() { return Art::gaugeTrack(); }
std::shared_ptr<Picture> gaugeFill() { return Art::gaugeFill(); }
std::shared_ptr<Picture> gaugeFrame() { return Art::gaugeFrame(); }
std::shared_ptr<Picture> judgeBanner(int clear) { return Art::judgementBanner(clear); }
std::shared_ptr<Picture> recordPlate() { return Art::recordPlate(); }

}  // namespace Look
