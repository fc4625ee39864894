// The counters of local delivery as the transport protocols reach them.
#pragma once

#include <cstdint>

#include "utlpkt.h"

// Datagrams handed to a protocol of the router, and a protocol that takes
// one itself (TCP's datagrams to itself) counting it.
uint32_t ipInDeliversGet();
void ipInDeliversAdd();
// Datagrams for protocols the router does not run.
uint32_t ipInUnknownProtosGet();
