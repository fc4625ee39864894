// The UDP helper's own records and state: the interface list, each
// interface's ports and each port's destinations, all from free lists and
// linked in rings; the operations its files share.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "ip.h"
#include "ipghelp.h"
#include "ipgip.h"
#include "utlfree.h"
#include "utlqueue.h"

inline constexpr char IPG_HELPER_UDP_OWNER[] = "UDP FWD";
inline constexpr uint32_t IPG_HELPER_ENABLED = 1;
inline constexpr uint32_t IPG_HELPER_DISABLED = 2;
// The longest datagram the helper copies: the bound of a reassembled one.
inline constexpr uint32_t IPG_HELPER_COPY_MAX = 1688;
// The most ports one PORT value names.
inline constexpr uint32_t IPG_HELPER_PORTS_MAX = 12;

// One destination of a port.
struct ipgHelperDestT {
    utlQueueT link;   // in the port's destinations, ascending by address
    uint32_t address;
};

// One UDP port of an interface.
struct ipgHelperPortT {
    utlQueueT link;             // in the interface's ports, ascending by port
    uint32_t port;
    ipUdpPortT *registration;   // shared by every interface with this port; none while disabled
    uint32_t outPackets;        // copies sent
    utlQueueT destinations;     // ipgHelperDestT
};

// One IP logical interface on which datagrams arrive.
struct ipgHelperIntT {
    utlQueueT link;             // in the interface list, newest first
    interfaceIdT ifId;
    uint32_t logNumber;
    uint32_t inPackets;         // datagrams taken on one of its ports
    uint32_t inNoDestination;   // of those, the ones no copy was sent for
    utlQueueT ports;            // ipgHelperPortT
};

struct ipgHelperStateT {
    utlQueueT interfaces;       // ipgHelperIntT
    uint32_t state;             // IPG_HELPER_ENABLED or IPG_HELPER_DISABLED
    utlFreeListT intRecords;
    utlFreeListT portRecords;
    utlFreeListT destRecords;
};
extern ipgHelperStateT ipgHelper_g;

// The record after `at` in the ring of `head` (the first with nullptr),
// nullptr past the last. Every record's link is its first member.
template <typename recordT>
recordT *ipgHelperNext(utlQueueT *head, recordT *at)
{
    utlQueueT *next = at == nullptr ? head->next : at->link.next;
    return next == head ? nullptr : reinterpret_cast<recordT *>(next);
}
// The record before `at` (the last with nullptr), nullptr before the first.
template <typename recordT>
recordT *ipgHelperPrev(utlQueueT *head, recordT *at)
{
    utlQueueT *prev = at == nullptr ? head->prev : at->link.prev;
    return prev == head ? nullptr : reinterpret_cast<recordT *>(prev);
}

// Look-ups: the record, or nullptr.
ipgHelperIntT *ipgHelperIntFind(interfaceIdT ifId, uint32_t logNumber);
ipgHelperPortT *ipgHelperPortFind(ipgHelperIntT *helperInt, uint32_t port);
ipgHelperDestT *ipgHelperDestFind(ipgHelperPortT *helperPort, uint32_t address);
// Found or created (a new interface goes to the front of the list, a new
// port and a new destination into their ascending places).
ipgHelperIntT *ipgHelperIntGet(interfaceIdT ifId, uint32_t logNumber);
ipgHelperPortT *ipgHelperPortGet(ipgHelperIntT *helperInt, uint32_t port);
ipgHelperDestT *ipgHelperDestAdd(ipgHelperPortT *helperPort, uint32_t address);
// Unlinked and freed. A port or interface record is removed only once it
// is empty; ipgHelperIntFree frees one with everything it holds.
void ipgHelperDestRemove(ipgHelperDestT *dest);
void ipgHelperPortRemove(ipgHelperPortT *helperPort);
void ipgHelperIntRemove(ipgHelperIntT *helperInt);
void ipgHelperIntFree(ipgHelperIntT *helperInt);

// The port's registration: opened and stored in every port record of the
// port (0 when none is free), closed and cleared in all of them, or
// released (closed only when this is the last port record of the port).
inline constexpr uint32_t IPG_HELPER_OPEN = 1;
inline constexpr uint32_t IPG_HELPER_CLOSE = 2;
inline constexpr uint32_t IPG_HELPER_RELEASE = 3;
uint32_t ipgHelperPortRegister(uint32_t port, uint32_t operation);
// Enabling: counters cleared, every port's registration opened (a failure
// is reported and the rest still opened). Disabling: the arrival counters
// cleared, every registration closed.
void ipgHelperStart(const cmdContextT *context);
void ipgHelperStop();
