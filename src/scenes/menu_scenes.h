// menu_scenes.h: the menus of the game: the title, the stage select "MusicSelect", the difficulty select
// "LevelSelect", the tutorial and the result screen. Buttons carry the names scripts click.
#pragma once

class Engine;
class Scene;

void registerMenuScenes(Engine& engine);

void buildTitleScene(Scene& scene);
void buildMusicSelectScene(Scene& scene);
void buildLevelSelectScene(Scene& scene);
void buildTutorialScene(Scene& scene);
void buildResultScene(Scene& scene);
