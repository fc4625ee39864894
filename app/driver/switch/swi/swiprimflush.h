// The pending flush of learned addresses: requests queue ports in two maps
// and the switch idle entry flushes them all at once, one hardware call per
// instance and map kind however many requests came in between.
#pragma once

#include <cstdint>

#include "swi.h"

// Queues the port's learned addresses (and its static ones with staticToo).
void switchDeleteFDBPerPort(absPortNumT port, uint32_t staticToo);
// Spanning tree's request: the port's learned addresses only.
void switchStpDeleteFDBPerPort(absPortNumT port);
// The idle entry's work: flushes every queued port, then empties both maps.
void switchDeleteFDBFromDeferredPortmap();
// Empties both maps (at switch initialisation).
void switchDeferredFlushClear();
