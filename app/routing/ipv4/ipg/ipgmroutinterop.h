// The interop registry of the multicast routing protocols. PIM sparse mode,
// PIM dense mode and DVMRP each register one set of callbacks under their id
// while enabled; a protocol with news for the others (joins and prunes,
// (S,G) creation and deletion, data arrival) calls a dispatch operation with
// its own id and the registry calls the matching callback of the others.
// Addresses are passed by reference and frames passed through untouched.
// Every dispatch does nothing while fewer than two protocols are registered.
// Main loop only; a callback must not register or unregister.
#pragma once

#include <cstdint>

#include "utlqueue.h"

// Ids of the protocols, also their indexes of per-protocol flags.
using ipMcastInteropIdT = uint32_t;
inline constexpr ipMcastInteropIdT IP_MCAST_INTEROP_PIMSM = 0;
inline constexpr ipMcastInteropIdT IP_MCAST_INTEROP_PIMDM = 1;
inline constexpr ipMcastInteropIdT IP_MCAST_INTEROP_DVMRP = 2;
inline constexpr uint32_t IP_MCAST_INTEROP_IDS = 3;

// Callback shapes: by what they are given.
using ipMcastInteropNotifyFnT = void (*)();
using ipMcastInteropSGTestFnT = uint32_t (*)(const uint32_t *source, const uint32_t *group);
using ipMcastInteropAllFnT = void (*)(ipMcastInteropIdT caller);
using ipMcastInteropGroupFnT = void (*)(const uint32_t *group, ipMcastInteropIdT caller);
using ipMcastInteropSGFromFnT = void (*)(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT caller);
using ipMcastInteropSGFnT = void (*)(const uint32_t *source, const uint32_t *group);
using ipMcastInteropDataFnT = void (*)(const uint32_t *source, const uint32_t *group, uint8_t *frame,
                                       uint32_t length);
// Non-zero when the protocol took the packet.
using ipMcastInteropTakeFnT = uint32_t (*)(const uint32_t *source, const uint32_t *group, uint8_t *frame,
                                           uint32_t length);

// One registered protocol. The optional slots (procSGDelete and the three
// data slots) may be null; procRxSGDataNotify is kept but never called.
struct ipMcastInteropT {
    utlQueueT links;  // registration order
    ipMcastInteropIdT id;
    ipMcastInteropNotifyFnT procOtherUp;    // two or more protocols are now registered
    ipMcastInteropNotifyFnT procOtherDown;  // only one is left
    ipMcastInteropSGTestFnT procSGIsUpstream;  // this protocol is the RPF protocol of (S,G)
    ipMcastInteropAllFnT procStarStarJoin;
    ipMcastInteropAllFnT procStarStarPrune;
    ipMcastInteropGroupFnT procStarGJoin;
    ipMcastInteropGroupFnT procStarGPrune;
    ipMcastInteropSGFromFnT procSGJoin;
    ipMcastInteropSGFromFnT procSGPrune;
    ipMcastInteropSGFnT procSGCreate;
    ipMcastInteropSGFnT procSGDelete;
    ipMcastInteropSGFromFnT procSGRxDataStart;
    ipMcastInteropSGFromFnT procSGRxDataStop;
    ipMcastInteropDataFnT procRxSGData;
    ipMcastInteropTakeFnT procRxSGDataOnTunnel;
    ipMcastInteropSGFnT procRxSGDataNotify;
};

// Empties the registry; a second call gives back every registration.
void ipMcastInteropInit();
// Registers a protocol's callbacks in slot order. 1 when registered; 0 for
// an unknown id, an id already registered or a compulsory callback missing,
// which leave the registry as it was. When two or more are now registered,
// procOtherUp is called on every one, in registration order.
uint32_t ipMcastInteropRegister(ipMcastInteropIdT id, ipMcastInteropNotifyFnT procOtherUp,
                                ipMcastInteropNotifyFnT procOtherDown, ipMcastInteropSGTestFnT procSGIsUpstream,
                                ipMcastInteropAllFnT procStarStarJoin, ipMcastInteropAllFnT procStarStarPrune,
                                ipMcastInteropGroupFnT procStarGJoin, ipMcastInteropGroupFnT procStarGPrune,
                                ipMcastInteropSGFromFnT procSGJoin, ipMcastInteropSGFromFnT procSGPrune,
                                ipMcastInteropSGFnT procSGCreate, ipMcastInteropSGFnT procSGDelete,
                                ipMcastInteropSGFromFnT procSGRxDataStart, ipMcastInteropSGFromFnT procSGRxDataStop,
                                ipMcastInteropDataFnT procRxSGData, ipMcastInteropTakeFnT procRxSGDataOnTunnel,
                                ipMcastInteropSGFnT procRxSGDataNotify);
// Removes the id's registration: 1, or 0 when it had none. When exactly one
// protocol is left, procOtherDown is called on it and on the one leaving.
uint32_t ipMcastInteropUnregister(ipMcastInteropIdT id);

// Dispatches to every protocol other than the caller `id`.
void ipMcastInteropStarStarJoin(ipMcastInteropIdT id);
void ipMcastInteropStarStarPrune(ipMcastInteropIdT id);
void ipMcastInteropStarGJoin(const uint32_t *group, ipMcastInteropIdT id);
void ipMcastInteropStarGPrune(const uint32_t *group, ipMcastInteropIdT id);
void ipMcastInteropSGCreate(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT id);
void ipMcastInteropRxSGData(const uint32_t *source, const uint32_t *group, uint8_t *frame, uint32_t length,
                            ipMcastInteropIdT id);
// Offers the decapsulated packet to every other protocol; 1 when at least
// one took it, else 0.
uint32_t ipMcastInteropRxSGDataOnTunnel(const uint32_t *source, const uint32_t *group, uint8_t *frame,
                                        uint32_t length, ipMcastInteropIdT id);
// Dispatches to the first other protocol, in registration order, that is
// upstream for (S,G); nothing when none is.
void ipMcastInteropSGJoin(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT id);
void ipMcastInteropSGPrune(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT id);
void ipMcastInteropSGRxDataStart(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT id);
void ipMcastInteropSGRxDataStop(const uint32_t *source, const uint32_t *group, ipMcastInteropIdT id);
// Tells every registered protocol, the caller included, that (S,G) is being deleted.
void ipMcastInteropSGDelete(const uint32_t *source, const uint32_t *group);
