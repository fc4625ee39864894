// The interface table as the core's start-up and the 60 s step reach it;
// no interface exists yet.
#include "if_table.h"

void ifTableInit() {}

void ifTableMinuteReset() {}
