// The value texts and small print helpers the OSPF displays share.
#pragma once

#include <cstdint>

#include "utlprint.h"

struct cmdContextT;

// A text built for one value (dotted addresses, "Undefined (..)" forms).
struct ospfShowTextT {
    char text[32];
};

inline constexpr uint32_t OSPF_SHOW_RULE = 79;  // the hyphens of a table rule

// "Backbone" for area 0, else the dotted area ID.
const char *ospfShowAreaName(uint32_t areaId, ospfShowTextT *buffer);
// The dotted form of an address.
const char *ospfShowDotted(uint32_t address, ospfShowTextT *buffer);
// "None" for 0.0.0.0, else the dotted address.
const char *ospfShowRouterAddress(uint32_t address, ospfShowTextT *buffer);
// "Active" / "Inactive" for an active flag (non-zero active).
const char *ospfShowActive(uint32_t flag);
// "Enabled" for 1, else "Disabled".
const char *ospfShowEnabledOne(uint32_t value);
// "Disabled" for 0, else "Enabled".
const char *ospfShowEnabledAny(uint32_t value);
// "Yes" for 1, else "No".
const char *ospfShowYesOne(uint32_t value);
// "No" for 0, else "Yes".
const char *ospfShowYesAny(uint32_t value);
// "None", "Password", "MD5"; "Undefined (%u)" above 2.
const char *ospfShowAuthType(uint32_t type, ospfShowTextT *buffer);
// "None" for 1, "Send" for 2, else "Undefined (0x%x)".
const char *ospfShowSummary(uint32_t summary, ospfShowTextT *buffer);
// "Broadcast", "NBMA", "Point to point", "Virtual"; "Unknown (%u)".
const char *ospfShowIfType(uint32_t type, ospfShowTextT *buffer);
// "down" ("Passive" for a passive interface), "loopback", "waiting", "ptp",
// "DR", "backupDR", "otherDR"; "unknown (%u)".
const char *ospfShowIfState(uint32_t state, uint32_t passive, ospfShowTextT *buffer);
// "down", "attempt", "init", "twoWay", "exStart", "exchange", "loading",
// "full"; "?(%u)".
const char *ospfShowNbrState(uint32_t state, ospfShowTextT *buffer);
// "second" for 1, else "seconds".
const char *ospfShowSeconds(uint32_t value);
// "Advertise", "Do not advertise"; "Undefined (0x%x)".
const char *ospfShowEffect(uint32_t effect, ospfShowTextT *buffer);
// "CANDIDATE" / "ALWAYS".
const char *ospfShowTranslatorRole(uint32_t role);
// "DISABLED", "PENDING", "ENABLED", "ELECTED".
const char *ospfShowTranslatorState(uint32_t state);

// A table rule: "\r\n" and 79 hyphens.
void ospfShowRule(utlPrintHandleT output);
// Message 292 "%s - none found" (information) naming what was looked for; 0.
int32_t ospfShowNoneFound(const cmdContextT *context, const char *what);
// FULL and SUMMARY together: common message 8; true when the line is refused.
bool ospfShowFullAndSummary(const cmdContextT *context);

// The smoothed CPU load (thousandths of a percent) as "%u.%u%%", rounded to a tenth.
void ospfShowCpuText(uint32_t load, ospfShowTextT *buffer);
// A byte count rounded up to whole kilobytes, "%ukB".
void ospfShowMemoryText(uint32_t bytes, ospfShowTextT *buffer);

// The receive chain's refusals: "Packets refused" with the total at
// `indent`, then one line a level in for each cause from `first` on with its
// count (counts indexed by cause).
void ospfShowRefusals(utlPrintHandleT output, uint32_t indent, const uint32_t *counts, uint32_t total,
                      uint32_t first);
