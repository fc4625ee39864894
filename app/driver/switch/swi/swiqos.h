// The QoS update request: the one record through which the QoS module
// changes or reads the chip QoS configuration. The QoS module builds it on
// its stack for one call; the switch layer offers it to the QoS update of
// every switch instance (`switchQosUpdate`), which stops at the first
// negative result.
#pragma once

#include <cstdint>

// Actions.
inline constexpr uint32_t SWMX_QOS_ADD = 0;
inline constexpr uint32_t SWMX_QOS_SET = 1;
inline constexpr uint32_t SWMX_QOS_DELETE = 2;
inline constexpr uint32_t SWMX_QOS_ENABLE = 3;
inline constexpr uint32_t SWMX_QOS_DISABLE = 4;
inline constexpr uint32_t SWMX_QOS_UPDATE = 5;
inline constexpr uint32_t SWMX_QOS_GET = 6;

// Reserved values of the index fields (and of the port: -3 only).
inline constexpr uint32_t SWMX_QOS_NONE = 0xFFFFFFFF;            // -1
inline constexpr uint32_t SWMX_QOS_ALL = 0xFFFFFFFE;             // -2
inline constexpr uint32_t SWMX_QOS_NOT_APPLICABLE = 0xFFFFFFFD;  // -3

// Ten 32-bit words in this order.
struct swmxQosInfoT {
    uint32_t action;        // SWMX_QOS_ADD ...
    uint32_t port;          // absPortNumT, bit 31 clear; -3 for none
    uint32_t reserved;      // -3; not read
    uint32_t trafficClass;  // index or a reserved value
    uint32_t flowGroup;
    uint32_t classifier;  // ADD/DELETE 205 overwrite it with the number from the value word
    uint32_t redId;       // 1 to 4, or a reserved value
    uint32_t parameter;   // the parameter id (PID)
    // The address of the PID's value word or words; null for none. For
    // PID 1350 the trunk group id itself (never dereferenced).
    uintptr_t value;
    uint32_t outHandle;  // the asking session's output handle; 0 none
};

// The value of SET 1000 (the priority of a traffic class and bandwidth
// class) and of SET 1100..1103 (one field of a DSCP map's entry): the map
// (1000: not read; 1100..1103: 0 the premarking map, any other the
// remarking map), the entry's key (1000: the traffic class; 1100..1103:
// the DSCP), the key's bandwidth class (1..3) and where the new value is.
struct swmxQosMapEntryValueT {
    uint32_t map;
    uint32_t key;
    uint32_t bwClass;
    const uint32_t *newValue;
};

// What GET 1304 reads of a port's egress queues: the asker marks the queues
// it wants; lengths and limits are in packet descriptors. A queue not
// wanted keeps its two words as the asker left them.
struct swmxQosQueueStateT {
    uint32_t wanted;
    uint32_t length;
    uint32_t limit;
};
struct swmxQosPortQueueLengthsT {
    uint32_t portLength;
    uint32_t portLimit;
    swmxQosQueueStateT queues[8];
};
static_assert(sizeof(swmxQosPortQueueLengthsT) == 26 * sizeof(uint32_t));

// The value of the parameters that name one egress queue (the RED
// profile fields 305..314 and the queue settings 1300..1303): the queue
// 0..7 and the address of the setting's value word.
struct swmxQosQueueValueT {
    uint32_t queue;
    const uint32_t *valuePt;
};

// The QoS update of every switch instance in instance order, stopping at
// the first negative result: the last result (0 or 2 when every instance
// took it; 0 when none has the slot).
int32_t switchQosUpdate(swmxQosInfoT *infoPt);
