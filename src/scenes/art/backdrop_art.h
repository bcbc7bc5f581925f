// backdrop_art.h: the full-screen backdrop of the menus: a deep indigo night with soft lights, faint
// cube outlines and a blade's trace. Made at half the design size (540 x 960) and stretched over the
// screen; it is all soft shapes, so the stretch does not show.
#pragma once
#include <memory>

#include "platform/render/picture.h"

namespace Art {

std::shared_ptr<Picture> menuBackdrop();

}  // namespace Art
