/*
 * Lists the generated pictures as pairs of a name and a function that fetches the picture.
 * Building the list calls none of those functions, so it paints nothing; a caller pays for an
 * entry when it invokes it. Families of pictures are added by loops over small tables, single
 * pictures one by one, 41 entries in total. The names here are separate from the keys of the art
 * cache: "badge_clear_easy" is cached under "badge/clear/easy/" plus its size.
 */
#include "scenes/art/art_catalogue.h"

#include <cstdio>

#include "scenes/art/backdrop_art.h"
#include "scenes/art/badge_art.h"
#include "scenes/art/button_art.h"
#include "scenes/art/gauge_art.h"
#include "scenes/art/judgement_art.h"
#include "scenes/art/lock_art.h"
#include "scenes/art/logo_art.h"
#include "scenes/art/panel_art.h"
#include "scenes/art/song_art.h"

namespace Art {

std::vector<ArtEntry> artCatalogue() {
    std::vector<ArtEntry> out;
    for (int k = 1; k <= 10; ++k) {
        char name[32];
        // Two digits keep the names in number order when sorted as text: song_art_02 comes before
        // song_art_10. The entry copies the buffer into its own string, so the buffer may end with
        // the loop pass.
        std::snprintf(name, sizeof name, "song_art_%02d", k);
        out.push_back({name, [k] { return songArt(k); }});
    }
    const std::pair<const char*, Difficulty> difficulties[] = {
        {"easy", Difficulty::Easy}, {"normal", Difficulty::Normal}, {"hard", Difficulty::Hard}};
    for (const auto& [name, d] : difficulties) {
        // The difficulty is copied into the function, which outlives both the loop variable and
        // the table. The badge is asked for without a size, so it comes at the default one.
        out.push_back({std::string("badge_clear_") + name, [d = d] { return clearBadge(d); }});
        out.push_back({std::string("badge_full_") + name, [d = d] { return fullComboBadge(d); }});
    }
    const std::pair<const char*, ButtonStyle> styles[] = {
        {"primary", ButtonStyle::Primary}, {"secondary", ButtonStyle::Secondary}, {"easy", ButtonStyle::Easy},
        {"normal", ButtonStyle::Normal},   {"hard", ButtonStyle::Hard},           {"gold", ButtonStyle::Gold}};
    for (const auto& [name, style] : styles)
        out.push_back({std::string("button_") + name, [style = style] { return buttonBackground(style); }});
    const std::pair<const char*, ButtonIcon> icons[] = {{"pause", ButtonIcon::Pause}, {"back", ButtonIcon::Back},
                                                        {"play", ButtonIcon::Play},   {"retry", ButtonIcon::Retry},
                                                        {"close", ButtonIcon::Close}};
    for (const auto& [name, icon] : icons)
        out.push_back({std::string("icon_button_") + name, [icon = icon] { return iconButton(icon); }});
    out.push_back({"button_reward", [] { return rewardButton(); }});
    out.push_back({"lock_overlay", [] { return lockOverlay(); }});
    out.push_back({"panel", [] { return panelBackground(); }});
    out.push_back({"record_plate", [] { return recordPlate(); }});
    out.push_back({"prompt_panel", [] { return promptPanel(); }});
    out.push_back({"swipe_hint", [] { return swipeHint(); }});
    out.push_back({"title_logo", [] { return titleLogo(); }});
    for (int clear = 0; clear <= 2; ++clear) {
        // Indexed by the value handed to judgementBanner, so the order of the names must follow 0,
        // 1, 2.
        static const char* const names[] = {"judgement_failed", "judgement_clear", "judgement_full_combo"};
        out.push_back({names[clear], [clear] { return judgementBanner(clear); }});
    }
    out.push_back({"gauge_track", [] { return gaugeTrack(); }});
    out.push_back({"gauge_fill", [] { return gaugeFill(); }});
    out.push_back({"gauge_frame", [] { return gaugeFrame(); }});
    out.push_back({"menu_backdrop", [] { return menuBackdrop(); }});
    return out;
}

}  // namespace Art
