// Shared by the porting layer's files: the installed table and the option.
#pragma once

#include "portkern.h"

struct portStateT {
    fsPortTableT table;
    BOOL assertionsEnabled;
};

// The one porting-layer state of the system.
portStateT &portState();

// Reports a missing callback through the assertion hook when assertions
// are enabled; name is the wrapper's name.
void portMissingCallback(const char *name);
