// The QoS module's view of the switch: the priority-to-queue map the switch
// layer programmed.
#pragma once

#include <cstdint>

inline constexpr uint32_t QOS_PRIORITIES = 8;

// The new priority-to-queue map, one queue per priority 0 to 7.
void qosPriorityMapUpdate(const uint32_t *queues);
// The map as last given; all zero before.
const uint32_t *qosPriorityMapGet();
