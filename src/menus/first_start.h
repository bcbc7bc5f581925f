// first_start.h: the first-launch flag "FirstBool". Read once on creation; every frame the flag is
// raised (logging "あ" the one time it goes from 0 to 1), written and the store saved. Writing the
// value the key already holds marks nothing and a save with nothing pending touches no file, so the
// frames after the first cost a map lookup.
#pragma once
#include <cstdint>

#include "platform/core/component.h"

class FirstStart : public Component {
public:
    std::int32_t FirstBool = 0;

protected:
    void onCreate() override;
    void onFrame() override;
};
