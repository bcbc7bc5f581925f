// more_songs_page.h: the stage select's MORE SONGS page: the song folders the game found, each with its
// cover (its own PNG, or one drawn from its title), title, artist, a button per difficulty named after
// its scene ("Song:glasswork:Easy") with the stored high score under it, or, for a song that cannot be
// played, the reason. Six songs a page; PREV and NEXT turn the pages, BACK returns to the stages.
#pragma once

class Object;
class Scene;

// Builds the "MoreSongsButton" on `ui` and the page it opens ("MoreSongsPage", hidden until then).
void buildMoreSongsPage(Scene& scene, Object& ui);
