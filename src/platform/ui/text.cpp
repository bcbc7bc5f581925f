/*
 * Keeps the old font size when given zero, a negative or a non-finite one.
 */
#include "platform/ui/text.h"

#include <cmath>

void Text::setFontSize(float size) {
    if (size > 0 && std::isfinite(size)) fontSize_ = size;
}
