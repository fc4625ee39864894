// A probe of 1 ms between two host namespaces: numbered UDP datagrams from
// one host to the other on a fixed schedule, and which of them arrived. A
// ping loses its pace while its echoes go unanswered; this probe keeps it,
// so the datagrams lost give the time the path was gone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "test_netns.h"

struct convergeProbeT {
    uint32_t sent = 0;
    uint32_t received = 0;
    uint32_t longestGap = 0;  // the most datagrams lost in a row between two that arrived
    bool flowing = false;     // one of the last datagrams arrived
};

// Sends `count` datagrams, one every millisecond, from `from` to
// `toAddress` in `to`, and runs `event` (the cut) `eventAfter` into the
// run; false when a socket could not be made or the event failed.
bool ConvergeProbeRun(const TestNetns &from, const TestNetns &to, const std::string &toAddress, uint32_t count,
                      std::chrono::milliseconds eventAfter, const std::function<bool()> &event,
                      convergeProbeT *result);
