// BGP's module triggers inside the module: the record of one trigger, the
// list the records live on, the names the displays and scripts use, and the
// command tables the trigger commands lead into.
#pragma once

#include <cstdint>

#include "utlcmd.h"
#include "utlqueue.h"

// The event kinds of BGP's module triggers.
inline constexpr uint32_t BGP_TRG_EVENT_MEMORY = 0;
inline constexpr uint32_t BGP_TRG_EVENT_PEERSTATE = 1;

// PEER=ANY, and the value every field of a MEMORY record holds.
inline constexpr uint32_t BGP_TRG_PEER_ANY = 0xFFFFFFFF;
inline constexpr int32_t BGP_TRG_UNSET = -1;
// BGPSTATE: the FSM's states 0..5 and ANY.
inline constexpr int32_t BGP_TRG_STATE_ANY = 6;
// DIRECTION: a bit set.
inline constexpr int32_t BGP_TRG_ENTER = 1;
inline constexpr int32_t BGP_TRG_LEAVE = 2;
inline constexpr int32_t BGP_TRG_BOTH = 3;

// One BGP trigger; new records go to the head of the list.
struct bgpTrgT {
    utlQueueT link;
    uint32_t trigger;    // the trigger's number in the trigger module
    uint32_t peer;       // peer address, BGP_TRG_PEER_ANY, or all ones for MEMORY
    int32_t state;       // 0..6, or BGP_TRG_UNSET for MEMORY
    int32_t direction;   // 1..3, or BGP_TRG_UNSET for MEMORY
};

// True for a MEMORY record (peer, state and direction all unset).
bool bgpTrgIsMemory(const bgpTrgT *record);
// The record of trigger n, or nullptr.
bgpTrgT *bgpTrgFind(uint32_t n);
// A record taken from the free list and put at the head of the list.
bgpTrgT *bgpTrgAdd(uint32_t n, uint32_t peer, int32_t state, int32_t direction);
// Unlinks the record and gives it back.
void bgpTrgRemove(bgpTrgT *record);

// The names of the states ("idle" .. "established", "any") and of the
// directions ("blank", "enter", "leave", "both"); "" out of range.
const char *bgpTrgStateName(int32_t state);
const char *bgpTrgDirectionName(int32_t direction);

// The tables under CREATE and SET TRIGGER MODULE=BGP.
extern const utlCmdEntryT bgpTrgCreateTable_g[];
extern const utlCmdEntryT bgpTrgSetTable_g[];
