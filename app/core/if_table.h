// The interface table as the core's start-up and the 60 s step reach it.
#pragma once

// Builds the empty interface table.
void ifTableInit();
// The interface table's 60 s step.
void ifTableMinuteReset();
