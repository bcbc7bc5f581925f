// song_art.h: the covers of the ten songs (stages 1 … 9 and the bonus slot 10): square pictures with
// the song's title on a band at the bottom, each in its own colours and motif. Made once, then shared.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/picture.h"

namespace Art {

// The cover of song art k (1 … 10, titles from songArtTitle); nullptr for any other k.
std::shared_ptr<Picture> songArt(int k);
// A cover drawn for a song without a picture of its own (a song folder): a stage motif and band
// chosen by the title, with the title on the band.
std::shared_ptr<Picture> drawnCover(const std::string& title);
// Covers 1 … 10 in stage order, as the difficulty select's title list takes them.
std::vector<std::shared_ptr<Picture>> songArtPictures();

}  // namespace Art
