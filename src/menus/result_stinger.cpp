/*
 * Chooses the clip by ClearBar::clear: above 0 cleared, otherwise failed.
 */
#include "menus/result_stinger.h"

#include "judgement/clear_bar.h"
#include "menus/ui_sounds.h"

void ResultStinger::onStart() { UiSounds::play(ClearBar::clear > 0 ? "sfx/clear.wav" : "sfx/fail.wav"); }
