// world_hold.h: the world holding still while physics delivers a step's trigger entries. Every pose
// write made meanwhile is queued and applied in order by release(), so each callback reads the poses
// as detected; objects made during the hold are posed at once.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

class Object;
class Transform;

class WorldHold {
public:
    enum class Write { LocalPosition, LocalRotation, LocalScale, Position, Rotation, Translate, Parent };

    void hold(std::uint64_t lastObjectBefore);   // objects made after this serial are not held
    void release();                               // applies the queued writes in order
    bool held() const { return held_; }
    // Queues the write when the world holds still and the object was there before; false: write now.
    bool queue(Transform& t, Write what, Vector3 v, Quaternion q = Quaternion(1, 0, 0, 0),
               Object* parent = nullptr, bool keepWorld = true);

private:
    struct HeldWrite {
        Ref<Object> target;
        Write what;
        Vector3 v{};
        Quaternion q{1, 0, 0, 0};
        Ref<Object> parent;
        bool keepWorld = true;
    };
    bool held_ = false;
    std::uint64_t lastObjectBefore_ = 0;
    std::vector<HeldWrite> writes_;
};
