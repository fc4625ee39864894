// The texts the trigger displays, the configuration output and the GUI
// objects share: the details text, days texts, times, script names and
// the names of events, directions and PPP protocols.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "trg.h"
#include "utlcmd.h"

// The details text of a trigger: at most 71 characters.
inline constexpr size_t TRG_DETAILS_SIZE = 72;
// A days text: the day names of a set, the row pattern or a date.
inline constexpr size_t TRG_DAYS_TEXT_SIZE = 64;
// A script's display name.
inline constexpr size_t TRG_SCRIPT_DISPLAY_SIZE = 128;
// "HH:MM".
inline constexpr size_t TRG_CLOCK_TEXT_SIZE = 8;

// Interface kinds (bits 8-15 of an interface id) with a sub-address.
inline constexpr uint32_t TRG_KIND_FRAME_RELAY = 0x04;
inline constexpr uint32_t TRG_KIND_PPP = 0x08;
inline constexpr uint32_t TRG_KIND_X25 = 0x20;
constexpr uint32_t trgInterfaceKind(uint32_t ifId) { return ifId >> 8 & 0xFF; }

constexpr uint32_t trgHours(uint32_t seconds) { return seconds / 3600; }
constexpr uint32_t trgMinutes(uint32_t seconds) { return seconds % 3600 / 60; }
// The length of a record's text field, which may fill the field without a NUL.
template <size_t N>
uint32_t trgTextLength(const char (&field)[N])
{
    return static_cast<uint32_t>(strnlen(field, N));
}

// "HH:MM" of a seconds-after-midnight value.
void trgClockText(char (&out)[TRG_CLOCK_TEXT_SIZE], uint32_t seconds);

// The name of an interface trigger's events, or nullptr for a value that has none.
const char *trgEventName(uint32_t events);
// The name of a resource trigger's direction ("?" for an unknown value).
const char *trgDirectionName(uint32_t direction);
// The PPP control protocol's name for a value, or nullptr.
const char *trgCpName(uint32_t cp);

// Writes the details text of the type-and-details column.
void trgDetailsFormat(char (&out)[TRG_DETAILS_SIZE], uint32_t n, const trgTriggerT *record);
// The days word of the displays: the type's own, 0 (a date) for a type without one.
uint32_t trgShowDaysGet(const trgTriggerT *record);
// True when a days word is a set of weekdays rather than a date.
constexpr bool trgDaysIsSet(uint32_t days) { return (days & TRG_DAYS_WEEKDAY_MASK) != 0; }
// The 7-character row pattern of a set (MTWTF--), or the date.
void trgDaysRowText(char (&out)[TRG_DAYS_TEXT_SIZE], uint32_t days);
// The day names of a set (Weekdays, Mon,Wed,Sun), or the date.
void trgDaysNamesText(char (&out)[TRG_DAYS_TEXT_SIZE], uint32_t days);
// The date of a days word as %D prints it.
void trgDaysDateText(char (&out)[TRG_DAYS_TEXT_SIZE], uint32_t days);
// A script's full display form, or the name as stored when it has none.
const char *trgScriptDisplayName(const char *name, char (&buffer)[TRG_SCRIPT_DISPLAY_SIZE]);
