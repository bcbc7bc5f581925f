/*
 * Builds a hidden overlay that lists the song folders, and the button that opens it. The list from
 * folderSongs is split over full-size sheets, all built up front, and each song becomes a row on
 * its sheet. Paging, opening and closing afterwards only switch objects active or inactive, so the
 * active flags are the page's only state. A press on a cover starts or stops a preview, and a
 * press on a difficulty loads the scene of the same name. Handlers outlive the build, so they hold
 * copies or Refs and look up the current engine when pressed.
 */
#include "scenes/more_songs_page.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "judgement/result.h"
#include "menus/song_preview.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/picture_file.h"
#include "platform/ui/button.h"
#include "scenes/art/song_art.h"
#include "scenes/art/ui_style.h"
#include "scenes/look.h"
#include "scenes/song_scenes.h"
#include "scenes/ui_kit.h"
#include "songs/song_folder.h"

namespace {

using namespace UiStyle;

constexpr int kSongsPerPage = 6;
// Distance between row centres; a row is 210 high, which leaves a gap of 20.
constexpr float kRowHeight = 230;

// The object must carry a Button: the result of get is dereferenced unchecked.
Button& buttonOf(Object& o) { return *o.get<Button>(); }

// The song's own cover, or one drawn from its title when it has none or the file will not decode.
std::shared_ptr<Picture> coverOf(const FolderSong& song) {
    if (!song.cover.empty()) {
        const PictureLoad load = loadPicture(song.root / song.cover);
        if (load.ok()) return load.picture;
        Log::line("song folder " + (song.root / "songs" / song.folder).string() + ": " + song.cover + ": " +
                  load.message + "; a cover is drawn from the title instead");
    }
    // Reached both when no cover is named and when loading fails, so a row gets a picture either
    // way. An untitled song is drawn from its folder name.
    return Art::drawnCover(song.title.empty() ? song.folder : song.title);
}

// A reason fits the row on one line; the log holds it whole.
std::string shortened(const std::string& text, std::size_t most) {
    if (text.size() <= most) return text;
    // `most` counts bytes, not letters, and must be at least 3 because the subtraction is
    // unsigned. With most = 40 a longer text is cut at byte 37; if that byte continues a letter,
    // the cut moves back to the letter's first byte and drops it whole. The result, dots included,
    // never exceeds `most` bytes.
    std::size_t cut = most - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;   // whole UTF-8 letters
    return text.substr(0, cut) + "...";
}

// `place` is the row's position on its own sheet, 0 to 5, not the song's index in the whole list.
void songRow(Scene& scene, Object& page, const FolderSong& song, int place) {
    // Rows run downwards from 560: place 2 lands at 560 - 2 * 230 = 100, and the last, place 5, at
    // -590.
    const float y = 560 - static_cast<float>(place) * kRowHeight;
    Object& row =
        uiRect(scene, page, "SongRow:" + song.folder, at(Vector2(0.5f, 0.5f), Vector2(0, y), Vector2(1000, 210)));
    Object& cover = uiImage(scene, row, "SongCover:" + song.folder,
                            at(Vector2(0, 0.5f), Vector2(100, 0), Vector2(190, 190)), coverOf(song));
    uiText(scene, row, "SongTitle:" + song.folder, at(Vector2(0, 1), Vector2(530, -40), Vector2(620, 64)),
           shortened(song.title.empty() ? song.folder : song.title, 40), kBodyFontSize, kTextPrimary,
           TextAlignment::MiddleLeft);
    uiText(scene, row, "SongArtist:" + song.folder, at(Vector2(0, 1), Vector2(530, -92), Vector2(620, 44)),
           song.playable() ? shortened(song.artist, 48) : "folder " + song.folder, 30, kTextSecondary,
           TextAlignment::MiddleLeft);
    // An unplayable song ends here: its cover gets no Button and no difficulty button is made, so
    // nothing in the row can start it.
    if (!song.playable()) {
        uiText(scene, row, "SongProblem:" + song.folder, at(Vector2(0, 0), Vector2(530, 50), Vector2(620, 80)),
               "CANNOT PLAY: " + shortened(song.problem, 60), 24, kFailRed, TextAlignment::MiddleLeft);
        return;
    }
    // A press on the cover plays the song's preview, a second press stops it.
    cover.add<Button>().addHandler([music = song.music, root = song.root, from = song.previewStart] {
        Scene& now = Engine::current()->scene();
        // Both the music and the start must match to count as this row's preview; the same music
        // from another start is started anew.
        const SongPreview* playing = SongPreview::playing(now);
        if (playing && playing->music() == music && playing->fromSeconds() == from)
            SongPreview::stop(now);
        else
            SongPreview::start(now, music, root, from);
    });
    const PrefsStore* store = scene.engine().prefs();
    // x moves on only for charts that exist, so the buttons close up to the left: Easy and Hard
    // alone stand at 300 and 515. The step of 215 clears the 190 wide button and the 210 wide
    // record text.
    float x = 300;
    for (const Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
        if (!song.hasChart(d)) continue;
        const std::string name = folderSceneName(song.folder, d);
        std::string label = difficultyName(d);
        // Clearing bit 0x20 turns 'a' (0x61) into 'A' (0x41) and leaves capitals alone. It holds
        // for ASCII letters only; a space would become a zero byte.
        std::transform(label.begin(), label.end(), label.begin(), [](char c) { return static_cast<char>(c & ~0x20); });
        Object& button = uiButton(scene, row, name, at(Vector2(0, 0), Vector2(x, 62), Vector2(190, 64)),
                                  Look::difficultyButton(d), label, 28, kTextPrimary);
        // The button's name doubles as the scene to load, so the two must stay the same string.
        buttonOf(button).addHandler([name] { Engine::current()->loadScene(name); });
        const StoredRecords records = readRecords(store, folderRecordKeys(song.folder, d));
        // A high score of 0 counts as no record. The badge is added independently of the score,
        // and only badge 2 turns the line gold.
        std::string best = records.highScore > 0 ? "HI " + Result::formatScore(records.highScore) : "NO RECORD";
        if (records.clearBadge == 2)
            best += "  FULL";
        else if (records.clearBadge == 1)
            best += "  CLEAR";
        uiText(scene, row, name + ":Record", at(Vector2(0, 0), Vector2(x, 14), Vector2(210, 32)), best, 24,
               records.clearBadge == 2 ? kGold : kTextSecondary);
        x += 215;
    }
}

}   // namespace

void buildMoreSongsPage(Scene& scene, Object& ui) {
    const std::vector<FolderSong>& songs = folderSongs(scene.engine());
    Object& open = uiButton(scene, ui, "MoreSongsButton", at(Vector2(0.5f, 0), Vector2(230, 240), Vector2(400, 120)),
                            Look::secondaryButton(), "MORE SONGS", kSmallButtonFontSize, kTextPrimary);

    // The page covers the stage select whole; its backdrop is a button with nothing to do, so a press
    // that lands between its rows does not reach a stage button under it.
    Object& page = uiImage(scene, ui, "MoreSongsPage", stretch(Vector2(0, 0), Vector2(1, 1)), Look::menuBackdrop());
    page.add<Button>();
    uiText(scene, page, "MoreSongsHeading", at(Vector2(0.5f, 1), Vector2(0, -130), Vector2(1000, 120)), "MORE SONGS",
           kTitleFontSize, kTextPrimary);

    // Rounds up: 13 songs give (13 + 5) / 6 = 3 sheets. An empty list still gets one, which the
    // notice below needs as its parent.
    const int pageCount = std::max(1, (static_cast<int>(songs.size()) + kSongsPerPage - 1) / kSongsPerPage);
    std::vector<Object*> sheets;
    sheets.reserve(static_cast<std::size_t>(pageCount));
    for (int k = 0; k < pageCount; ++k) {
        Object& sheet =
            uiRect(scene, page, "MoreSongsSheet" + std::to_string(k + 1), stretch(Vector2(0, 0), Vector2(1, 1)));
        sheet.setActive(k == 0);
        sheets.push_back(&sheet);
    }
    if (songs.empty())
        uiText(scene, *sheets[0], "MoreSongsEmpty", at(Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(1000, 200)),
               "No song folders yet: see docs/songs.md", kBodyFontSize, kTextSecondary);
    // Index 7 goes to sheet 1, place 1: the quotient picks the sheet and the remainder the row.
    for (std::size_t i = 0; i < songs.size(); ++i)
        songRow(scene, *sheets[i / kSongsPerPage], songs[i], static_cast<int>(i % kSongsPerPage));

    Object& pageText =
        uiText(scene, page, "MoreSongsPageNumber", at(Vector2(0.5f, 0), Vector2(0, 400), Vector2(400, 50)),
               "1 / " + std::to_string(pageCount), 32, kTextSecondary);
    pageText.setActive(pageCount > 1);
    // The handlers run long after this function's locals are gone, so they keep Refs and test each
    // one before use.
    const Ref<Object> pageRef = page.ref(), pageTextRef = pageText.ref();
    std::vector<Ref<Object>> sheetRefs;
    sheetRefs.reserve(sheets.size());
    for (Object* s : sheets) sheetRefs.push_back(s->ref());
    // Turns to the sheet `step` pages on, wrapping round.
    const auto turn = [sheetRefs, pageTextRef](int step) {
        const int count = static_cast<int>(sheetRefs.size());
        // The current sheet is read back from the active flags instead of a separate counter, so
        // the two cannot disagree.
        int shown = 0;
        for (int k = 0; k < count; ++k)
            if (Object* s = sheetRefs[static_cast<std::size_t>(k)].get(); s && s->activeSelf()) shown = k;
        // The remainder of a negative number is negative in C++, hence the added count: from sheet
        // 0 of 3, step -1 gives (-1 + 3) % 3 = 2, the last sheet.
        const int next = ((shown + step) % count + count) % count;
        for (int k = 0; k < count; ++k)
            if (Object* s = sheetRefs[static_cast<std::size_t>(k)].get()) s->setActive(k == next);
        if (Object* t = pageTextRef.get())
            if (Text* text = t->get<Text>()) text->setText(std::to_string(next + 1) + " / " + std::to_string(count));
    };
    // With a single sheet there is nowhere to turn, so neither button is made. Each handler owns
    // its copy of `turn`.
    if (pageCount > 1) {
        Object& prev =
            uiButton(scene, page, "MoreSongsPrevButton", at(Vector2(0.5f, 0), Vector2(-300, 400), Vector2(200, 80)),
                     Look::secondaryButton(), "PREV", 32, kTextPrimary);
        buttonOf(prev).addHandler([turn] { turn(-1); });
        Object& next =
            uiButton(scene, page, "MoreSongsNextButton", at(Vector2(0.5f, 0), Vector2(300, 400), Vector2(200, 80)),
                     Look::secondaryButton(), "NEXT", 32, kTextPrimary);
        buttonOf(next).addHandler([turn] { turn(1); });
    }
    Object& back =
        uiButton(scene, page, "MoreSongsBackButton", at(Vector2(0.5f, 0), Vector2(0, 240), Vector2(400, 120)),
                 Look::secondaryButton(), "BACK", kSmallButtonFontSize, kTextPrimary);
    // Closing also ends a preview in progress; turning the sheets makes no such call.
    buttonOf(back).addHandler([pageRef] {
        if (Object* p = pageRef.get()) p->setActive(false);
        SongPreview::stop(Engine::current()->scene());
    });
    // Opening leaves the sheets' flags alone, so the page comes back on the sheet last shown.
    buttonOf(open).addHandler([pageRef] {
        if (Object* p = pageRef.get()) p->setActive(true);
    });
    // Hidden last, once everything is built; from here the MORE SONGS handler is what shows it.
    page.setActive(false);
}
