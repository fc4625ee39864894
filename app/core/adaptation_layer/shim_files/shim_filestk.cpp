// File distribution across the stack: its start-up state.
#include "shim_filestk.h"

fileStkCountersT fileStkCounters_g{};

void fileStkInitialise()
{
    fileStkCounters_g = fileStkCountersT{};
}
