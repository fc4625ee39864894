// The switch instance layer's own tables, shared between its files.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utllist.h"

// The port table of unit 0 (the only one filled).
struct switchPortTableT {
    uint32_t highPort;
    switchPortT *record[SWITCH_PORT_TABLE_SIZE];
};
extern switchPortTableT switchPortTable_g;
extern utlListT switchPortDisplayList_g;
extern absPortNumT switchCreatedPorts_g[SWITCH_CREATED_PORTS];

// The unit record.
struct switchUnitT {
    uint32_t inUse;
    uint32_t lowPort;
    uint32_t highPort;
    uint32_t instanceCount;
    uint32_t lowInstance;
    uint32_t spare;
};
extern switchUnitT switchUnit_g;

extern uint32_t switchInstAllocated_g[SWITCH_INST_MAX];
extern uint32_t switchInstStarted_g[SWITCH_INST_MAX];
extern switchDevConfigT *switchDevConfig_g[SWITCH_INST_MAX];
extern uint32_t switchConfiguredDevices_g;
extern uint32_t switchInitComplete_g;
extern utlTimerQueueT switchLostTxQueue_g;
extern utlTimerQueueT switchLinkUpdateQueue_g;
extern utlTimerQueueT switchCountersQueue_g;
extern utlTimerQueueT switchDebugQueue_g;

// The first active, not failed instance of an index; nullptr otherwise.
switchInstanceT *switchInstActiveGet(uint32_t index);
// The active instance of an index, else the dormant one.
switchInstanceT *switchInstAnyGet(uint32_t index);

// Record stores of swiConfig (never freed; cleared with the board records).
switchDevConfigT *switchDevConfigTake();
switchPortT *switchPortRecordTake();
switchPort2T *switchPort2RecordTake();
switchDriverRecordT *switchDriverRecordTake();
void switchRecordStoresClear();

// The neighbours told of an instance that comes up after start-up (spanning
// tree of the instance, port access of each port's interface) and asked to
// drop a port's ARP entries.
struct switchNeighbourCallsT {
    void (*stpInstanceAdd)(uint32_t instIndex);
    void (*paPortAdd)(uint32_t ifIndex);
    void (*arpFlush)(uint32_t port, uint32_t staticToo);
};
extern switchNeighbourCallsT switchNeighbours_g;

// The counters timer's callback.
void switchCountersTimeout(uintptr_t argument);
void switchLinkUpdateTimeout(uintptr_t argument);
void switchLostTxIntTimeout(uintptr_t argument);
