// Internals of transceiver management shared by its files: the trace tag,
// the component configuration's layout, the operating-state table, the
// board groups and the common reports.
#pragma once

#include <array>
#include <cstdint>

#include "swmxgbic.h"
#include "switrace.h"

// The trace filter selects the poll, configuration, enable, read and
// start-up traces by this tag; the others by their text.
inline constexpr char SWMX_XCVR_TAG[] = "XcvrGen";
inline constexpr char SWMX_GBIC_SOURCE[] = "driver/switch/swmx/swmxgbic";

// A component's configuration (unit information kind 22): the service
// handle, the module kind, and ten 68-byte register descriptors whose
// first word is the register handle.
inline constexpr uint32_t SWMX_XCVR_COMPONENT_SIZE = 904;
inline constexpr uint32_t SWMX_XCVR_COMPONENT_HANDLE_AT = 20;
inline constexpr uint32_t SWMX_XCVR_COMPONENT_KIND_AT = 220;
inline constexpr uint32_t SWMX_XCVR_COMPONENT_REGISTERS_AT = 232;

// The operating-state table as last fetched, and its entry count.
extern std::array<uint8_t, SWMX_XCVR_TABLE_BYTES> swmxXcvrTable_g;
extern uint32_t swmxXcvrTableCount_g;

// Board groups by the port's instance board type code.
bool swmxXcvrGroupA(uint32_t board);  // combination ports with an LED-enable register
bool swmxXcvrGroupB(uint32_t board);  // SFP ports behind a PHY
bool swmxXcvrGroupX(uint32_t board);  // 10-gigabit XFP ports
uint32_t swmxXcvrBoardOf(const switchPortT *port);
const swmxDynT *swmxXcvrDynOf(const switchPortT *port);

// "%s[%u]: port %P, <request> returned "object not available"".
void swmxXcvrNotAvailable(const char *operation, uint32_t line, const switchPortT *port, const char *request);
// "Transceiver management: port %P xcvrControlInfoPt is NULL".
void swmxXcvrNoRecord(const switchPortT *port);
// "%s[%u]: port %P not linked to XCVR service".
void swmxXcvrNotLinked(const char *operation, uint32_t line, const switchPortT *port);
