// What SET INSTALL and DELETE INSTALL share: the INSTALL parameter's
// values and the report of the software manager's write failures.
#pragma once

#include <cstdint>

#include "shell_cmd_install.h"

// TEMPORARY (1) and PREFERRED (2), the installs the commands change.
extern const utlKeywordT installChangeKinds_g[];
// The INSTALL parameter's keyword and its least abbreviation.
inline constexpr char INSTALL_KEYWORD[] = "\003INSTALL";

// Reports answers 6, 8 and 9 (System 299, 300, 301); false for any other.
bool installWriteFailureReport(uint32_t handle, smsStatusT status);
// System 3 "Operation successful".
void installSuccessReport(uint32_t handle);
// The lower-case name of an install numbered from 1 ("temporary",
// "preferred", "fallback"; "" for another number).
const char *installKindText(uint32_t install);
