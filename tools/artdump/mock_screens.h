// mock_screens.h: the menus and the song screen's overlay put together from the generated pictures
// and the UI style at half the design size, to judge them side by side as a player would see them.
// A sketch of the layouts the scenes use, not the scenes themselves.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/render/picture.h"

std::vector<std::pair<std::string, Picture>> mockScreens();
