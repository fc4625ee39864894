// The IPv6 hardware entries the IPv6 modules hand to every switch instance
// (driver slots 159-164), the queue that retries an update a driver
// answered busy (6), and the other operations called on every instance:
// slot 11, the factory tests and the group MAC prefix test.
#pragma once

#include <array>
#include <cstdint>

#include "swi.h"
#include "utlfree.h"
#include "utltimer.h"

// The IPv6 module's entry of a hardware forwarding entry: the switch layer
// reads its flags word and, in its copies, drops the source reference.
inline constexpr uint32_t SWITCH_IP6_PENDING = 0x400;
struct switchIp6EntryT {
    uint32_t kind;   // 1-5; 2 an IPv6 multicast route
    uint32_t flags;  // SWITCH_IP6_PENDING: an update waits in the retry queue
    uint32_t word2;
    uint32_t word3;  // non-zero: a copy drops the source reference
    void *source;    // the IPv6 module's source object
    std::array<uint32_t, 16> data;  // handed to the driver unchanged
};

inline constexpr int32_t SWITCH_HW_BUSY = 6;
inline constexpr uint32_t SWITCH_SLOT_IP6_159 = 159;
inline constexpr uint32_t SWITCH_SLOT_IP6_REMOVE = 160;
inline constexpr uint32_t SWITCH_SLOT_IP6_UPDATE = 161;
inline constexpr uint32_t SWITCH_SLOT_IP6_SET = 162;
inline constexpr uint32_t SWITCH_SLOT_MLD_PREPARE = 163;
inline constexpr uint32_t SWITCH_SLOT_MLD_SET = 164;
using switchIp6EntryFnT = int32_t (*)(switchInstanceT *instance, switchIp6EntryT *entry);
using switchValueFnT = int32_t (*)(switchInstanceT *instance, uint32_t value);

// 1 on a base board of type 202 or 270-274.
uint32_t switchIp6HwSupported();
// 1 when supported and the IPv6 hardware forwarding word is 1.
uint32_t switchIp6HwEnabled();
// Slot 161 (160 for the removal) on every active instance: 6 when some
// instance was busy and the entry waits in the retry queue (or already
// did), -200 when busy and no retry could be queued, else 0 (0 without
// IPv6 hardware). A removal no instance deferred clears the flags word.
int32_t switchIp6HwEntryUpdate(switchIp6EntryT *entry);
int32_t switchIp6HwEntryRemove(switchIp6EntryT *entry);
// Slots 162, 159, 163 and 164 on every active instance: the last result
// below 0, else 0. The MLD set stores its state in the settings when no
// instance refused.
int32_t switchIp6HwEntrySet(switchIp6EntryT *entry);
int32_t switchIp6HwSlot159Set(uint32_t value);
int32_t switchIp6MldHwPrepare(uint32_t value);
int32_t switchIp6MldHwSet(uint32_t on);

// The retry queues by kind (1, 2 and 5; the IPv6 entries use 2).
inline constexpr uint32_t SWITCH_HWQ_IP6 = 2;
inline constexpr uint32_t SWITCH_HWQ_SLOTS = 4;
inline constexpr uint32_t SWITCH_HWQ_RETRY_TICKS = 10;
inline constexpr uint32_t SWITCH_HWQ_TRIES = 20;
struct switchHwUpdateJobT {
    switchHwUpdateJobT *next;
    switchHwUpdateJobT *prev;
    uint32_t type;       // 1-5; 4 an IPv6 entry
    uint32_t operation;  // 3 update, 2 removal
    uint32_t flags;      // the copy's flags word after the last try
    uint32_t retries;
    int32_t (*retry)(switchIp6EntryT *entry);
    switchIp6EntryT *copy;
};
struct switchHwUpdateQueueT {
    uint32_t kind;
    uint32_t busy;
    uint32_t jobs;
    uint32_t dropped;
    utlTimerT timer;
    switchHwUpdateJobT *first;
    switchHwUpdateJobT *last;
};
void switchHwUpdateQueueInit();
// The queue of a kind, made on first use; null for another kind or when
// every slot is taken.
switchHwUpdateQueueT *switchHwUpdateQueueGet(uint32_t kind);
uint32_t switchHwUpdatePending(const switchIp6EntryT *entry, uint32_t kind);
// A job with a copy of the entry; null for no entry, a type outside 1-5 or
// no memory.
switchHwUpdateJobT *switchHwUpdateJobCreate(uint32_t type, const switchIp6EntryT *entry);
uint32_t switchHwUpdateQueueAdd(switchHwUpdateJobT *job, uint32_t kind);
uint32_t switchHwUpdateQueueKick(uint32_t kind);
// Retries the queue's jobs in order (the retry timer's callback): each at
// most 20 times, a busy one holding back those behind it.
void switchHwUpdateQueueProcess(uintptr_t kind);
// Every queue of kind 1 or 2 not being processed (the idle entry's bit 0x4).
void switchHwUpdateQueuePoll();

// Slot 11 on every active instance: the last call's result (0 for none).
int32_t switchSlot11Set(uint32_t value);
// The factory tests: the slot (165, 167) of the first active instance that
// has it, its result (0 when none has). The stress slots are in switest.h.
int32_t switchTestInfoGet(uint8_t *buffer, uint32_t size);
int32_t switchTestPortSetup(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// Type 0: 1; 1: the address starts 01-00-5E; 2: it starts 33-33; else 0.
uint32_t switchMacMulticastPrefixMatch(const uint8_t *mac, uint32_t type);
