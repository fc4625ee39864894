// The log's private parts: the RAM ring its records go to.
#pragma once

#include "log.h"

// Appends a record, dropping the oldest when the ring is full.
void logRingAdd(logRecordedT &&record);
// Empties the ring.
void logRingClear();
