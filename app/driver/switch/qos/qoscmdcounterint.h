// What SHOW and RESET ... COUNTERS share: the port walk, the traffic class
// selection of the line, the checks made before any counter is touched and
// the check of a traffic class list.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "qoscmd.h"

// Which counters of a port's policy the line asks for.
enum class qosCmdCounterPickT : uint8_t {
    every,        // the policy's traffic classes, then its default traffic class
    defaultOnly,  // TRAFFICCLASS=DEFAULT
    listed,       // TRAFFICCLASS=list: the listed classes the policy holds
};
qosCmdCounterPickT qosCmdCounterPick(const qosCmdParamsT &block);

// The next port of the walk: the switch's ports in order, each taken when
// the line named all ports or the port is in the block's map. Start the
// cursor at SWITCH_PORT_START; 0 at the end.
uint32_t qosCmdCounterPortNext(const qosCmdParamsT &block, absPortNumT *cursor, absPortNumT *port);

// The traffic class counters need TRAFFICCLASS on the line and the switch
// in the enhanced mode QOSCOUNTERS; then the port groups of the line give
// their first ports. False after the refusal was printed.
bool qosCmdCounterClassesReady(cmdContextT *context, qosCmdParamsT *block);

// Every number of the TRAFFICCLASS list names a traffic class (at most
// 1023, and existing); false after the message for the first that does not.
bool qosCmdCounterClassesKnown(const cmdContextT *context, const qosCmdListT &list);

// The policy a port's link record names: *named false when it names none;
// null also when the named policy cannot be found.
const qosPolicyT *qosCmdCounterPolicyOf(const qosPortLinkT &link, bool *named);

// The end of a walk that went over every port: common message 3 and 1 when
// every counter operation succeeded, else message 257 and 0 (a failed port
// does not hide the others' counters, nor is it reported as success).
int32_t qosCmdCounterEnd(const cmdContextT *context, qosCmdParamsT *block, bool ok);
