// The builders of OSPF's GUI objects, one per object kind, and the field
// helpers they share.
#pragma once

#include <cstdint>

// Object kinds of module 50's GUI page.
inline constexpr uint32_t OSPF_GUI_AREAS = 1;
inline constexpr uint32_t OSPF_GUI_RANGES = 2;
inline constexpr uint32_t OSPF_GUI_INTERFACES = 3;
inline constexpr uint32_t OSPF_GUI_HOSTS = 4;
inline constexpr uint32_t OSPF_GUI_NEIGHBOURS = 5;
inline constexpr uint32_t OSPF_GUI_GENERAL = 6;
inline constexpr uint32_t OSPF_GUI_COUNTERS = 7;
inline constexpr uint32_t OSPF_GUI_MD5_KEYS = 8;

void ospfGuiAreasBuild();
void ospfGuiRangesBuild();
void ospfGuiInterfacesBuild();
void ospfGuiHostsBuild();
void ospfGuiNeighboursBuild();
void ospfGuiGeneralBuild();
void ospfGuiCountersBuild();
void ospfGuiMd5KeysBuild();

// An address field followed by the four one-byte fields of its bytes, most
// significant first, numbered from byteField.
void ospfGuiAddAddressBytes(uint32_t field, uint32_t address, uint32_t byteField);
