// The chip QoS update's egress side: the shadow of the drop profiles it
// wrote, the RED id check of the RED curve requests and the value of the
// requests that name one egress queue.
#pragma once

#include <array>
#include <cstdint>

#include "swiqos.h"
#include "switchkit_egress.h"
#include "switchkit_red.h"

// The QoS module's RED curve ids.
inline constexpr uint32_t SWMX_QOS_RED_ID_FIRST = 1;
inline constexpr uint32_t SWMX_QOS_RED_ID_LAST = 4;

// Every drop profile the kit accepted, by drop profile set and queue: the
// kit takes a queue's profile whole while a SET changes one field of it.
// All zero at start; replaced only after the kit took the new profile.
using swmxQosDropProfileSetT = std::array<kitDropProfileT, SWITCHKIT_EGRESS_QUEUES>;
extern std::array<swmxQosDropProfileSetT, SWITCHKIT_DROP_PROFILE_SETS> swmxQosDropProfile_f;

// 0 for a RED id 1..4; -398 after the error line otherwise (`outOfRange`,
// taking the id and the source line, for an id other than -3).
int32_t swmxQosRedIdCheck(uint32_t redId, const char *outOfRange);

// One queue's profile of a drop profile set written to the kit and, once
// the kit took it, to the shadow; -300 after the error line `failure`
// (taking the source line and the kit status) when the kit refused it.
int32_t swmxQosDropProfileWrite(uint32_t set, uint32_t queue, const kitDropProfileT &profile, const char *failure);

// The drop profile set of a RED id: 0, or the failure of the lookup after
// its error line.
int32_t swmxQosRedSetGet(uint32_t redId, uint32_t *set);

// The queue (0..7) and the value word of a request that names one queue;
// -198 after the error line for a missing value or a queue outside 0..7.
int32_t swmxQosQueueValueGet(const swmxQosInfoT *infoPt, uint32_t *queue, uint32_t *value);
