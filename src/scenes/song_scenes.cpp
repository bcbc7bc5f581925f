/*
 * Registers the song scenes and builds each one when it is loaded. Registration only ties a scene
 * name to a builder; buildSongScene then creates the UI, score counter, blade, gauge, music and
 * chart runner, and links them by reference. The order matters, since later parts take references
 * to earlier ones: the blade needs the score and combo objects, and the swipe needs the blade.
 * Songs from folders use the same builder, with their own file root.
 */
#include "scenes/song_scenes.h"

#include <map>
#include <memory>

#include "judgement/bgm.h"
#include "judgement/clear_bar.h"
#include "judgement/player_offset.h"
#include "judgement/score_counter.h"
#include "menus/read_scene.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/store/text_resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "scenes/art/ui_style.h"
#include "scenes/fitted_canvas.h"
#include "scenes/play_field.h"
#include "scenes/song_ui.h"
#include "slicing/line_rend1.h"
#include "stage/chart_runners.h"
#include "stage/chart_tables.h"
#include "stage/csv_chart.h"
#include "stage/csv_loader.h"

// Built-in charts are counted from their tables, chart files by parsing them. For the two pair
// runners only the cube chart counts, because the second runner of the pair launches flames.
int chartCubeCount(const SongScene& song, const std::filesystem::path& filesRoot) {
    switch (song.runner) {
        case ChartRunner::Easy1: return static_cast<int>(chart(ChartId::E1).cellCount());
        case ChartRunner::Normal1: return static_cast<int>(chart(ChartId::N1).cellCount());
        case ChartRunner::Easy2Pair: return static_cast<int>(chart(ChartId::E2).cellCount());
        case ChartRunner::Normal2: return static_cast<int>(chart(ChartId::N2).cellCount());
        case ChartRunner::Hard2Pair: return static_cast<int>(chart(ChartId::H2).cellCount());
        case ChartRunner::Csv: break;
    }
    const TextLoad text = TextResources(filesRoot).load(song.chartFile);
    if (!text.ok()) return 0;
    // Rows fire in the order of their numbers; the first row holding the next number is the one.
    const CsvChart parsed = parseCsvChart(text.text);
    std::map<float, int> cellsOfNum;
    // emplace leaves an existing key alone, so of several rows with the same number the first in
    // the file is kept.
    for (const CsvRow& row : parsed.rows) cellsOfNum.emplace(row.num, row.cellCount());
    int cubes = 0;
    // Counting starts at 1 and stops at the first gap. Rows numbered 1, 2, 2, 4 with 3, 5, 9 and 1
    // cells give 3 + 5 = 8: the second 2 was dropped above, and 4 is not reached because 3 is
    // absent. Without a row 1 the count is 0.
    for (int n = 1;; ++n) {
        const auto it = cellsOfNum.find(static_cast<float>(n));
        if (it == cellsOfNum.end()) break;
        cubes += it->second;
    }
    return cubes;
}

namespace {

// A runner that launches the chart's cubes, its flames, or both, timed by the song's unit.
template <class Runner>
Runner& cubesOf(Object& holder, const SongScene& song) {
    Runner& r = holder.add<Runner>();
    r.MusicCube = PlayField::musicCube();
    r.timeOut = song.timeOut;
    return r;
}

// The flame half of a pair: it is given no cube, only the flame and the same time unit.
template <class Runner>
Runner& flamesOf(Object& holder, const SongScene& song) {
    Runner& r = holder.add<Runner>();
    r.Flame = PlayField::flame();
    r.timeOut = song.timeOut;
    return r;
}

// One runner launches both here, so the flame is added to the runner that cubesOf has just set up.
template <class Runner>
void cubesAndFlamesOf(Object& holder, const SongScene& song) {
    cubesOf<Runner>(holder, song).Flame = PlayField::flame();
}

void addRunner(Object& holder, const SongScene& song, const std::filesystem::path& filesRoot) {
    switch (song.runner) {
        case ChartRunner::Easy1: cubesAndFlamesOf<Easy1>(holder, song); break;
        case ChartRunner::Normal1: cubesAndFlamesOf<Normal1>(holder, song); break;
        case ChartRunner::Normal2: cubesAndFlamesOf<Normal2>(holder, song); break;
        // Both runners sit on the same holder and take the same timeOut, so cubes and flames share
        // one time unit.
        case ChartRunner::Easy2Pair:
            cubesOf<Easy2>(holder, song);
            flamesOf<Easy2Flame>(holder, song);
            break;
        case ChartRunner::Hard2Pair:
            cubesOf<Hard2>(holder, song);
            flamesOf<Hard2Flame>(holder, song);
            break;
        case ChartRunner::Csv: {
            CSVLoader& r = holder.add<CSVLoader>();
            r.MusicCube = PlayField::musicCube();
            r.Flame = PlayField::flame();
            r.FilePass = std::string(song.chartFile);
            r.Root = filesRoot;
            r.TimeOut = song.timeOut;
            break;
        }
    }
}

}  // namespace

void buildSongScene(Scene& scene, const SongScene& song, const std::filesystem::path& filesRoot) {
    Engine& engine = scene.engine();
    // The gauge count and the music both load from this resolved root.
    const std::filesystem::path root = filesRoot.empty() ? engine.config().assetsRoot : filesRoot;
    scene.createObject("SceneReader").add<ReadScene>();

    FittedCanvas canvas = buildFittedCanvas(scene, "Canvas");
    // Worked out once from the screen size at build time and shared by the UI, the play field and
    // the pause button, so that they line up.
    const PlayField::FieldLayout layout = PlayField::fieldLayout(engine.screenWidth(), engine.screenHeight());
    SongUi ui = buildSongUi(scene, canvas.safeArea, song, layout);

    Object& score = scene.createObject("ScoreCounter");
    ScoreCounter& counter = score.add<ScoreCounter>();
    counter.ScoreText = ui.scoreText.ref();
    counter.ComboText = ui.comboText.ref();

    PlayField::Blade blade = PlayField::buildPlayField(scene, &score, &ui.comboText, layout);

    LineRend1& swipe = canvas.canvas.add<LineRend1>();
    swipe.Cylinder = blade.root.ref();
    swipe.Col = blade.touch.ref();
    swipe.near = PlayField::kSwipeDepth;
    PlayField::addPlayFeedback(scene, swipe, blade.wall, &ui.breakText);
    // A press on a button (the pause) is the button's alone: it starts no swipe, so it leaves no blade
    // behind it on the screen through the pause and the countdown.
    canvas.canvas.get<Canvas>()->setPointerCapture(PointerCapture::OnButtons);

    Object& gauge = ui.gauge;
    Slider& slider = *gauge.get<Slider>();
    slider.setMinValue(0);
    // One gauge unit is one cube, so the maximum must come from the same chart the runner is given
    // below.
    slider.setMaxValue(static_cast<float>(chartCubeCount(song, root)));
    ClearBar& bar = gauge.add<ClearBar>();
    bar.slider = Ref<Slider>(&slider);
    bar.fill = Ref<Image>(ui.gaugeFill.get<Image>());
    bar.judge = ui.judge.ref();
    bar.clearedColor = UiStyle::kClearGreen;
    bar.fullColor = UiStyle::kGold;

    Object& music = scene.createObject("StageMusic");
    music.add<AudioSource>().setGroup(AudioGroup::Music);   // the music volume of the settings
    // Its start delay is the song's own delay less the player's offset: 2.0 s with an offset of
    // +0.05 s gives 1.95 s.
    BGM& bgm = music.add<BGM>();
    bgm.sound = AudioClip::load(std::string(song.music), root);
    // The player's calibrated offset moves the music against the chart: a late player hears it earlier.
    bgm.timeOut = song.musicDelay - playerOffsetSeconds(engine.prefs());

    addRunner(scene.createObject("ChartRunner"), song, filesRoot);
    buildPauseUi(scene, canvas.safeArea, ui, layout);
}

namespace {

// The engine's song folders, read when its scenes are registered; a module only to live as long as
// the engine does.
class FolderSongCatalogue : public EngineModule {
public:
    std::vector<FolderSong> songs;
};

}  // namespace

const std::vector<FolderSong>& folderSongs(const Engine& engine) {
    // The function returns a reference, so before registration it needs a lasting empty list to
    // refer to.
    static const std::vector<FolderSong> none;
    const FolderSongCatalogue* catalogue = engine.module<FolderSongCatalogue>();
    return catalogue ? catalogue->songs : none;
}

void registerSongScenes(Engine& engine) {
    // The lambda copies the table entry, because it runs at a later scene load, when the loop
    // variable is gone.
    for (const SongScene& song : songScenes())
        engine.registerScene(std::string(song.scene), [song](Scene& scene) { buildSongScene(scene, song); });

    FolderSongCatalogue* held = engine.module<FolderSongCatalogue>();
    // A repeated call reuses the module and replaces its list, so references handed out by
    // folderSongs() then see the new songs.
    std::vector<FolderSong>& catalogue = (held ? *held : engine.addModule<FolderSongCatalogue>()).songs;
    catalogue = scanSongFolders(engine.config().assetsRoot, engine.config().dataDir);
    for (const FolderSong& found : catalogue) {
        if (!found.playable()) continue;
        // The builders of up to three difficulties share this one copy, which stays valid even if
        // the catalogue is replaced later.
        const auto song = std::make_shared<const FolderSong>(found);
        for (const Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
            if (!song->hasChart(d)) continue;
            const std::string name = folderSceneName(song->folder, d);
            engine.registerScene(name, [song, d, name](Scene& scene) {
                buildSongScene(scene, song->scene(d, name), song->root);
            });
        }
    }
}
