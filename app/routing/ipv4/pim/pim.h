// PIM as its neighbours reach it: the enabled word and the interface
// count (hardware multicast routing follows both), the query for a PIM
// interface, and the entries the IPv4 core, the route table, the VLAN
// layer and the module table call.
#pragma once

#include <cstdint>

#include "swi.h"

struct switchPktT;
struct ipRouteT;

inline constexpr uint32_t PIM4_MODULE_ID = 97;

// 1 while PIM routing is on.
extern uint32_t pim4Enabled_g;
// The number of PIM interfaces (at most 256).
extern uint32_t pim4InterfaceCount_g;

struct pim4InterfaceT;
// PIM's interface list, ascending by IP interface index, logical interface
// number and DLCI.
extern pim4InterfaceT *pim4InterfaceList_g;

// A DLCI that matches every DLCI of a logical interface.
inline constexpr uint32_t PIM4_DLCI_ANY = 0xFFFFFFFF;
// The PIM interface of the logical interface, or nullptr. The DLCI takes
// part in the comparison except on a VLAN interface or when it is
// PIM4_DLCI_ANY.
pim4InterfaceT *pim4InterfaceFind(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci);

// Entries from the IPv4 core, the route table, the VLAN layer and the
// module table.
// Module start and PIM routing on and off.
void pim4Init();
void pim4Enable();
void pim4Disable();
// IP protocol 103 from local delivery; always takes over the buffer.
void pim4RxPacket(switchPktT *packet, uint32_t ifIndex, uint32_t logIntNumber, absPortNumT port);
// Multicast data no usable route forwards; takes over the buffer.
void pim4RxNewData(uint32_t source, uint32_t group, uint32_t ifIndex, uint32_t logIntNumber, absPortNumT port,
                   switchPktT *packet);
// Data copied to the CPU from a route whose data hook is a PIM (S,G);
// leaves the buffer to the caller.
void pim4RxRouteData(void *dataHook, uint32_t ifIndex, uint32_t logIntNumber, absPortNumT port,
                     const switchPktT *packet);
// The IP interface went up or down.
void pim4InterfaceStateChange(uint32_t ifIndex, uint32_t up);
// Every PIM interface on the IP interface restarts its hello timer soon.
void pim4TriggeredHello(uint32_t ifIndex);
// The logical interface's address changed: its PIM interface is made again.
void pim4InterfaceReAdd(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci);
// An address is being added to or removed from the logical interface.
void pim4InterfaceAddressBeingAdded(uint32_t ifIndex, uint32_t logIntNumber);
void pim4InterfaceAddressBeingDeleted(uint32_t ifIndex, uint32_t logIntNumber);
// Non-zero when PIM uses the address as candidate BSR or RP address, or
// names the logical interface as the candidate interface.
uint32_t pim4AddressInUse(uint32_t address);
uint32_t pim4CandidateIntAddress(uint32_t ifIndex, uint32_t logIntNumber);
// A port left the VLAN: the neighbours heard on it are deleted.
void pim4PortNbrsDelete(uint32_t vid, absPortNumT port);
// A unicast route was added, changed or deleted.
void pim4UnicastRouteChanged();
// The IP module's purge: every PIM setting back to its default.
void pim4CmdPurge();
// PIM's configuration script lines.
uint32_t pim4ConfigWrite(uint32_t handle);
