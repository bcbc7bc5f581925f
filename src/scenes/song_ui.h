// song_ui.h: the song screen's UI: score, combo, the clear gauge, the judgement banner, and the pause
// button with its panel and resume countdown. Everything stays clear of the banner strip at the bottom.
// Portrait: the score and the gauge above the field, the pause button in the top corner. Landscape
// (PlayField::FieldLayout): the score and the gauge in a column left of the field, the combo right of
// it, and the pause button beside the field's top right corner.
#pragma once
#include "scenes/play_field.h"
#include "songs/song_table.h"

class Object;
class Scene;

struct SongUi {
    Object& scoreText;   // Text: the score
    Object& comboText;   // Text: the combo, shown from 10
    Object& gauge;       // Slider (ClearBar goes beside it)
    Object& gaugeFill;   // Image: the slider's fill
    Object& judge;       // the judgement banner, hidden until the last seconds
    Object& breakText;   // Text: the combo a miss broke, shown for a moment
};

SongUi buildSongUi(Scene& scene, Object& safeArea, const SongScene& song, const PlayField::FieldLayout& layout = {});
// "PauseButton" with PauseManager, the pause panel ("ResumeButton", "ExitButton", "TutorialButton")
// and the resume countdown.
void buildPauseUi(Scene& scene, Object& safeArea, const SongUi& ui, const PlayField::FieldLayout& layout = {});
