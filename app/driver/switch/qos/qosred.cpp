// The earlier least default RED lookup by speed class, kept for its callers
// until they move to qosPortDefaultRedGet.
#include <array>

#include "qos.h"

namespace {

constexpr uint32_t SPEED_CLASS_FIRST = 2;  // 100 Mbit/s
constexpr uint32_t SPEED_CLASS_LAST = 4;   // 10 Gbit/s
constexpr uint32_t QOS_ID_BIT = 0x80000000;
std::array<uint32_t, SPEED_CLASS_LAST + 1> defaultRed_f{};

}  // namespace

void qosDefaultREDSet(uint32_t speedClass, uint32_t redId)
{
    if (speedClass >= SPEED_CLASS_FIRST && speedClass <= SPEED_CLASS_LAST)
        defaultRed_f[speedClass] = redId;
}

int32_t qosPortDefaultREDGet(absPortNumT port, uint32_t *redId)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || redId == nullptr)
        return QOS_BAD_ARGUMENT;
    const uint32_t speedClass = record->maxSpeedClass;
    if (speedClass < SPEED_CLASS_FIRST || speedClass > SPEED_CLASS_LAST || defaultRed_f[speedClass] == 0)
        return QOS_FAILED;
    *redId = defaultRed_f[speedClass] | QOS_ID_BIT;
    return 0;
}
