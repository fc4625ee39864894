// Port authentication in the in-process switch (24 front ports): the
// module initialised afresh for each test over the switch's interfaces,
// its timer queues run by hand, and what it logged and notified.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log.h"
#include "paint.h"
#include "snmp_trap.h"
#include "switch_fixture.h"

class paTest : public switchFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Gives every record and list back (nothing when the module is not set up).
    static void Release();
    // The record of front port d (1..24).
    static paPortT *PortOf(uint32_t display);
    // Front port d as a multi-supplicant authenticator port.
    static paPortT *MultiPort(uint32_t display);
    // A MAC whose last two bytes are n.
    static std::vector<uint8_t> Mac(uint32_t n);
    // Runs the one-second (or the fastest) tick queue `ticks` times, expiries included.
    static void Seconds(uint32_t ticks);
    static void FastTicks(uint32_t ticks);
    // The module's log records since the last take.
    static std::vector<logRecordedT> Logs();
    static std::vector<snmpTrapRecordT> Traps();
};
