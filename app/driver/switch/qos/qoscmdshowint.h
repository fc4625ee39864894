// What the SHOW QOS, SET QOS FABRIC and debug commands share: the
// selection of queues or DSCP values a display shows.
#pragma once

#include <cstdint>
#include <span>

#include "cmd.h"
#include "qoscmd.h"

// The slots of a selection: with the list given, slot v holds v for every
// listed value v (each traced with the format, the value twice, unless it
// is null) and every
// other slot -3; without it every slot holds its own value. False after
// common message 17 with the keyword and the highest slot for a value above
// it.
bool qosCmdSelectionBuild(const cmdContextT *context, const qosCmdListT &list, bool given,
                          std::span<uint32_t> slots, const char *keyword, const char *trace);
