// The IP module's GUI object builders, one per object type, and the field
// helpers they share.
#pragma once

#include <cstdint>

#include "guiobject.h"
#include "ipgip.h"

// Shown as 500 in the filter-number fields when a logical interface names
// no filter.
inline constexpr uint32_t IP_GUI_FILTER_NONE_SHOWN = 500;
// The longest text a field of these objects takes, its NUL included.
inline constexpr uint32_t IP_GUI_TEXT_SIZE = 64;

// Common fields: the row number (1 in single-row types) and the unit's
// stack host id.
void ipGuiRow(uint32_t row);
void ipGuiHostId();
// An address field followed by its four octet fields (most significant
// first), or, with dash set, "-" and four empty octet texts.
void ipGuiAddressOctets(uint32_t field, uint32_t address, uint32_t firstOctet, uint32_t dash = 0);
// A text field formatted by the print conversions (%j, %i, %u ...).
void ipGuiTextf(uint32_t field, const char *format, ...);
// A port=value list over every switch port as a data-message field: the
// ports of `ones` get 1, those of `zeros` 0, every other port `otherValue`.
struct switchPortMapT;
void ipGuiPortValues(uint32_t field, const switchPortMapT *ones, const switchPortMapT *zeros, uint32_t otherValue);
// The member ports of the VLAN with the VID (none for a VLAN that does not
// exist).
void ipGuiVlanMembers(uint32_t vid, switchPortMapT *members);
// The name of an interface type (the interface id masked with 0xff00), or
// nullptr for a type that has none.
const char *ipGuiIfTypeName(interfaceIdT ifId);
// The filter number a page shows: 500 for none.
uint32_t ipGuiFilterShown(uint32_t filter);

// The multicast protocols as the objects show them: IGMP enabled as a
// whole and on an IP interface (ipgguiigmp.cpp), and whether PIM or DVMRP
// has an interface record for a logical interface (ipgguimcast.cpp).
uint32_t ipGuiIgmpEnabled();
uint32_t ipGuiIgmpIntEnabled(const ipIntT *ipInt);
uint32_t ipGuiMcastRoutingOn(uint32_t index, uint32_t number);

// The builders.
void ipGuiSettingsBuild();
void ipGuiFiltersBuild();
void ipGuiRoutesBuild();
void ipGuiInterfacesBuild();
void ipGuiLocalInterfacesBuild();
void ipGuiIpInterfacesBuild();
void ipGuiIpCountersBuild();
void ipGuiIcmpCountersBuild();
void ipGuiRipTimersBuild();
void ipGuiRipNeighboursBuild();
void ipGuiRipTotalsBuild();
void ipGuiArpBuild();
void ipGuiUdpCountersBuild();
void ipGuiRouteRecordsBuild();
void ipGuiPreferencesBuild();
void ipGuiIgmpSettingsBuild();
void ipGuiIgmpInterfacesBuild();
void ipGuiIgmpGroupsBuild();
void ipGuiIgmpStaticBuild();
