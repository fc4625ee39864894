// The Script module's private parts: its texts, its log identity, the
// script loader and the operations table in use.
#pragma once

#include <string>
#include <vector>

#include "scr.h"

inline constexpr uint32_t SCR_MODULE_SCRIPT = 54;
inline constexpr uint32_t SHO_MODULE_SYSTEM = 34;

// The boot run's log messages: type REST, subtype FAIL, severity 4.
inline constexpr char SCR_LOG_SOURCE[] = "scrmain.c";
inline constexpr char SCR_LOG_REFERENCE[] = "SCR";
inline constexpr uint32_t SCR_LOG_TYPE_REST = 1;
inline constexpr uint32_t SCR_LOG_SUBTYPE_FAIL = 4;
inline constexpr uint32_t SCR_LOG_SEVERITY = 4;

// The boot run's texts.
inline constexpr char SCR_TEXT_NONE[] = "NONE";
inline constexpr char SCR_LOG_INVALID_NAME[] = "Configuration script %s is not a valid script name";
inline constexpr char SCR_LOG_NOT_FOUND[] = "Configuration script %s not found ";
inline constexpr char SCR_PRINT_INVALID_NAME[] = "ERR : Invalid name for configuration script <%s>\r\n";
inline constexpr char SCR_PRINT_NOT_FOUND[] = "ERR : Configuration script <%s> not found\r\n";
inline constexpr char SCR_PRINT_EXECUTING[] = " Executing configuration script <%s>\r\n";

// A loaded script: its lines in order, without line ends.
struct scrScriptT {
    std::vector<std::string> lines;
};
// Reads the whole file through the table in use: lines end at a line feed,
// carriage returns are dropped, a line longer than SCR_LINE_MAX goes on in
// the next one. FALSE when the file cannot be opened.
bool scrScriptLoad(const char *name, scrScriptT *script);

// The table the boot runs use now.
const scrBootOpsT *scrBootOpsGet();
// The unit's own table: the file server's client and a sleeping wait.
extern const scrBootOpsT scrBootOpsUnit_g;

// The seconds a WAIT line asks for: 1..99999, or 0 when the line is a no-op.
uint32_t scrWaitSecondsGet(const char *line, size_t length);
