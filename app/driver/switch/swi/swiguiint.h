// What the switch module's GUI object builders share.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWITCH_GUI_SHORT_TEXT = 80;
// Seconds at which an uptime is counted in days.
inline constexpr uint32_t SWITCH_GUI_DAY = 86400;

// A pool buffer for a long text (a port list or a column), nullptr when the
// pool has none left; given back with monoAppBufferFree.
char *switchGuiTextBuffer();
// The port-value text of the maps as a data-message field.
void switchGuiValueField(uint32_t field, const switchPortMapValueT *const values[5]);
// Finishes the open object and lets other work run before the next row.
void switchGuiEnd();
// "%P" of the port, and the address text: "0.%P" on unit 0, else "%P".
void switchGuiPortText(char *text, uint32_t size, const switchPortT *record);
void switchGuiPortAddress(char *text, uint32_t size, const switchPortT *record);
// The unit of a port (its unit index, 0 in this system).
uint32_t switchGuiPortUnit(const switchPortT *record);
// Seconds since the port's interface last changed state.
uint32_t switchGuiPortUpSeconds(const switchPortT *record);
// The days, with `daySeparator` after them, and the time of day as
// hh:mm:ss; the length.
uint32_t switchGuiDurationText(char *text, uint32_t size, uint32_t seconds, const char *daySeparator);
// The port sits in a cage for a pluggable module, of either kind, that
// holds none.
bool switchGuiCageEmpty(const switchPortT *record);
// The port's cage takes a 10-gigabit module.
bool switchGuiXfpCage(const switchPortT *record);
// The kind of module the port's cage takes, as the transceiver records
// name it: 0 XFP, 1 SFP.
inline constexpr uint8_t SWITCH_GUI_MODULE_XFP = 0;
inline constexpr uint8_t SWITCH_GUI_MODULE_SFP = 1;
uint8_t switchGuiModuleKind(const switchPortT *record);

// The builders, one per object kind.
void switchGuiPortObjects();
void switchGuiPortStatisticsObjects();
void switchGuiUtilisationObject();
void switchGuiUnitObject();
void switchGuiTrunkObjects();
void switchGuiTrunkCandidatesObject();
void switchGuiMirrorObjects();
void switchGuiHwFilterObjects();
void switchGuiHwFilterEntryObjects();
