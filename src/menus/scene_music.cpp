/*
 * Starts the AudioSource beside it; without one nothing plays.
 */
#include "menus/scene_music.h"

#include "platform/audio/audio_source.h"

void SceneMusic::onStart() {
    if (AudioSource* source = getComponent<AudioSource>()) source->play();
}
