// PIM's bootstrap router and RP set: the BSR election of a candidate and a
// non-candidate router, the RP set learnt from bootstrap messages and
// C-RP-Advertisements, static RPs, this router's candidate RP, the choice
// of a group's RP and the reaction to interface addresses coming and
// going. Lists are utlQueueT rings headed in their owners, with counts.
#pragma once

#include <cstdint>

#include "utlqueue.h"
#include "utltimer.h"

struct pim4InterfaceT;
struct pim4NbrT;
struct pim4StarGT;

// BSR states and events.
inline constexpr uint32_t PIM4_BSR_NO_INFO = 1;
inline constexpr uint32_t PIM4_BSR_PENDING = 17;
inline constexpr uint32_t PIM4_BSR_CANDIDATE = 18;
inline constexpr uint32_t PIM4_BSR_ELECTED = 19;
inline constexpr uint32_t PIM4_BSR_ACCEPT_ANY = 20;
inline constexpr uint32_t PIM4_BSR_ACCEPT_PREFERRED = 21;
inline constexpr uint32_t PIM4_EV_TIMER = 22;
inline constexpr uint32_t PIM4_EV_BSM_PREFERRED = 31;
inline constexpr uint32_t PIM4_EV_BSM_NOT_PREFERRED = 32;
inline constexpr uint32_t PIM4_EV_BSM_FROM_ELECTED = 33;

inline constexpr uint32_t PIM4_DEFAULT_HASH_MASK_LEN = 30;
inline constexpr uint32_t PIM4_DEFAULT_BSR_PREFERENCE = 1;
inline constexpr uint32_t PIM4_DEFAULT_C_RP_PRIORITY = 192;
inline constexpr uint32_t PIM4_SCOPE_ZONE_TIMEOUT = 1500;
// The bootstrap timer of a router that just became candidate BSR.
inline constexpr uint32_t PIM4_BSR_FIRST_TIMEOUT = 12;
// The C-RP-Adv timer of a candidate RP that just found its address.
inline constexpr uint32_t PIM4_C_RP_FIRST_TIMEOUT = 3;
// No bootstrap message stored yet (fragment tags are 16 bits).
inline constexpr uint32_t PIM4_FRAGMENT_TAG_NONE = 0xFFFFFFFF;

struct pim4BsrT;
struct pim4RPSetGroupT;

struct pim4RPSetRPT {
    utlQueueT links;
    uint32_t rpAddress;
    uint32_t priority;  // lower is preferred
    uint32_t holdtime;
    void *group;  // owning pim4RPSetGroupT in the RP set, pim4NewRPSetGroupT in the incoming set
};

struct pim4RPSetGroupT {
    utlQueueT links;
    uint32_t group;
    uint32_t mask;  // netmask
    uint32_t changed;
    uint32_t rpCount;
    utlQueueT rpList;  // pim4RPSetRPT by ascending address
    uint32_t holdtime;
    pim4BsrT *bsr;
};

struct pim4NewRPSetGroupT {
    utlQueueT links;
    uint32_t group;
    uint32_t mask;
    uint32_t expectedRpCount;
    uint32_t receivedRpCount;
    utlQueueT rpList;
    pim4BsrT *bsr;
};

struct pim4StaticRPGroupT {
    utlQueueT links;
    uint32_t group;
    uint32_t mask;
    void *owner;  // pim4StaticRPT, or the pim4BsrT for a candidate-RP prefix
};
using pim4CRPGroupT = pim4StaticRPGroupT;

struct pim4StaticRPT {
    utlQueueT links;
    uint32_t rpAddress;
    uint32_t groupCount;
    utlQueueT groupList;  // pim4StaticRPGroupT in (group, mask) order
    pim4BsrT *bsr;
};

struct pim4BsrT {
    uint32_t bsrHeard;
    uint32_t bsrAddress;
    uint32_t bsrPriority;
    pim4InterfaceT *bsrRPFInterface;
    uint32_t bsrHashMaskLen;
    uint32_t candBsrEnabled;
    uint32_t candBsrAddress;
    uint32_t candBsrInterfaceSet;
    uint32_t candBsrIfIndex;  // the configured candidate-BSR interface
    uint32_t candBsrLogInt;
    uint32_t candBsrPreference;
    uint32_t candBsrHashMaskLen;
    utlTimerT bootstrapTimer;
    uint32_t bsmAccepted;
    uint32_t state;
    uint32_t staticRPCount;
    utlQueueT staticRPList;
    uint32_t candRPActive;
    uint32_t candRPAddress;
    uint32_t candRPInterfaceSet;
    uint32_t candRPIfIndex;  // the configured candidate-RP interface
    uint32_t candRPLogInt;
    uint32_t candRPPriority;
    uint32_t candRPHoldtime;
    utlTimerT candRPAdvTimer;
    uint32_t candRPGroupCount;
    utlQueueT candRPGroupList;
    uint32_t rpSetGroupCount;
    utlQueueT rpSetGroupList;
    uint32_t newSetGroupCount;
    utlQueueT newSetGroupList;
    utlTimerT scopeZoneTimer;
    uint32_t fragmentTag;  // of the bootstrap message being stored, PIM4_FRAGMENT_TAG_NONE
};
extern pim4BsrT pim4Bsr_g;

// Sets up the record with its defaults and the timers stopped; creates the
// free lists of its records (or, called again, gives every record back).
void pim4BsrInit();
// (priority a, address a) preferred to (b): higher priority, or equal and
// address a at least b.
bool pim4BsrIsPreferred(uint32_t priorityA, uint32_t addressA, uint32_t priorityB, uint32_t addressB);
// An accepted bootstrap message's BSR fields: the election's step.
void pim4RxBSM(uint32_t bsrAddress, uint32_t bsrPriority, uint32_t hashMaskLen, const uint8_t *body,
               uint32_t length, pim4InterfaceT *pimInt);
// The BSR state machine; body 0 for an event from the user or a timer.
void pim4StateBSR(pim4BsrT *bsr, uint32_t event, const uint8_t *body, uint32_t length, pim4InterfaceT *pimInt);
void pim4BsrTimerExpiry(uintptr_t argument);
void pim4BsrScopeZoneExpiry(uintptr_t argument);
// This router becomes or stops being candidate BSR.
void pim4EnableC_BSR(uint32_t preference);
void pim4DisableC_BSR();
// The candidate RP's turn: into the incoming set on the elected BSR, else a
// C-RP-Adv to the BSR; restarts its timer (stops it without prefixes).
void pim4CRPAdvTimerExpiry(uintptr_t argument);
// Parses a bootstrap message's group entries into the incoming set; 0 when
// the whole message was taken, 1 when a bad entry stopped it (counted bad).
uint32_t pim4StoreBSM(pim4BsrT *bsr, const uint8_t *body, uint32_t length, pim4InterfaceT *pimInt);
// Applies the complete prefixes of the incoming set to the RP set and
// chooses the RPs of the (*,G) entries again (all of them when a flag is set).
void pim4RPSetUpdate(pim4BsrT *bsr, uint32_t igmpPeriodic, uint32_t force);
// Every 10 s: the RP-set holdtimes count down; expired RPs and prefixes go.
void pim4RPSetHoldtimeTick(uintptr_t elapsed);
// Every RP of the RP set and every static RP gets an RP entry.
void pim4RPListSync();

// Finds and edits of the lists (nullptr / 0 when absent or refused).
// exact 1: the prefix itself; 0: the longest prefix covering the group
// whose mask is not longer than `mask`.
pim4RPSetGroupT *pim4RPSetGroupFind(uint32_t group, uint32_t mask, uint32_t exact);
pim4RPSetGroupT *pim4RPSetGroupAdd(pim4BsrT *bsr, uint32_t group, uint32_t mask);
void pim4RPSetGroupDelete(pim4RPSetGroupT *entry);
// An RP in a group's RP list (the RP set's or the incoming set's), and one
// added in address order to it.
pim4RPSetRPT *pim4RPSetRPFind(utlQueueT *rpList, uint32_t address);
pim4RPSetRPT *pim4RPSetRPAdd(utlQueueT *rpList, void *owner, uint32_t address);
void pim4RPSetRPDelete(pim4RPSetRPT *rp);
// The incoming set.
pim4NewRPSetGroupT *pim4NewRPSetGroupFind(uint32_t group, uint32_t mask);
pim4NewRPSetGroupT *pim4NewRPSetGroupAdd(pim4BsrT *bsr, uint32_t group, uint32_t mask, uint32_t expectedRpCount);
void pim4NewRPSetGroupDelete(pim4NewRPSetGroupT *entry);
void pim4NewRPSetClear(pim4BsrT *bsr);
// A candidate RP (this router's, or one a C-RP-Adv announced to the elected
// BSR) entered into the incoming set: 0, or 1 when no record could be had.
uint32_t pim4NewRPSetCandidateEnter(pim4BsrT *bsr, uint32_t group, uint32_t mask, uint32_t rpAddress,
                                    uint32_t priority, uint32_t holdtime);
pim4StaticRPT *pim4StaticRPListFind(uint32_t address);
pim4StaticRPT *pim4StaticRPListAdd(uint32_t address);
void pim4StaticRPListDelete(pim4StaticRPT *rp);
// exact 1: the prefix itself; 0: the longest prefix covering the group
// whose mask is not longer than `mask`.
pim4StaticRPGroupT *pim4StaticRPGroupListFind(uint32_t group, uint32_t mask, uint32_t exact);
pim4StaticRPGroupT *pim4StaticRPGroupAdd(pim4StaticRPT *rp, uint32_t group, uint32_t mask);
void pim4StaticRPGroupDelete(pim4StaticRPT *rp, pim4StaticRPGroupT *prefix);
pim4CRPGroupT *pim4ConfigC_RPGroupListFind(uint32_t group, uint32_t mask);
pim4CRPGroupT *pim4ConfigC_RPGroupListAdd(uint32_t group, uint32_t mask);
void pim4ConfigC_RPGroupListDelete(pim4CRPGroupT *prefix);

// The RP of a group. The hash value of an RP for a group (the prefix's
// address for the group-independent form the RP-set display shows).
uint32_t pim4RPHash(uint32_t group, uint32_t rp);
// 0 and the RP chosen for the group among the prefix's RPs; 1 when it has none.
uint32_t pim4RPSelectByHash(uint32_t group, uint32_t *rpAddress, const pim4RPSetGroupT *groupEntry);
// Chooses the (*,G)'s RP again (static RPs first) and attaches it.
void pim4StarGRPRecalc(pim4StarGT *starG);

// Bootstrap and C-RP-Adv sends.
// The RP set as a bootstrap message in fragments, to every sparse
// interface or unicast to one neighbour.
void pim4OriginateBSM(pim4BsrT *bsr, pim4NbrT *nbr);
// One finished fragment: unicast to the neighbour (on a sparse interface),
// or to 224.0.0.13 on every sparse interface.
void pim4SendBSM(const uint8_t *msg, uint32_t length, pim4NbrT *nbr);
// An accepted bootstrap message's body to every sparse interface but the
// arrival one and those toward the BSR.
void pim4ForwardBSM(const uint8_t *body, uint32_t length, pim4InterfaceT *arrival);
void pim4SendC_RP_Adv(pim4BsrT *bsr);
// The address of the first IP logical interface whose IP interface is up,
// 0 when none.
uint32_t pim4AnyInterfaceAddressGet();
// A candidate BSR bound to an interface runs while that interface is up:
// kept configured only while it is down, it starts as pending when it
// comes up; one that runs stops (its last bootstrap message sent when
// elected) when it goes down, to start again on the next up.
void pim4CandBsrInterfaceFollow();
// The IP interface went up or down: the candidate BSR bound to it follows.
void pim4CandBsrInterfaceStateChange(uint32_t ifIndex);
// A running candidate BSR stops and is kept configured only.
// Configured only: the candidacy not started (its interface was down), in
// a non-candidate state (SHOW calls it illegal for a candidate).
bool pim4CandBsrConfiguredOnly(const pim4BsrT *bsr);
void pim4CandBsrHold();

// Receive handlers of the bootstrap and C-RP-Adv messages.
void pim4RxBootstrap(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination);
void pim4RxC_RP_Adv(const uint8_t *body, uint32_t length, uint32_t source, uint32_t destination,
                    pim4InterfaceT *pimInt);
