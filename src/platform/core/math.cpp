/*
 * Builds a rotation from three single-axis turns; the rightmost factor acts on a vector first,
 * which sets the z, x, y order.
 */
#include "platform/core/math.h"

Quaternion eulerDegrees(float x, float y, float z) {
    const Quaternion qx = glm::angleAxis(glm::radians(x), Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(glm::radians(y), Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(glm::radians(z), Vector3(0, 0, 1));
    return qy * qx * qz;
}
