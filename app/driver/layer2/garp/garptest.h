// GARP's developer self tests, run by SHOW GARP PCTEST: a loop-back of one
// GVRP message through the receive path, hand-made PDU bodies through the
// format check and the reader, and the reorganisation of a database and of
// the GID machines. Their output goes to output handle 16; PDU dumps go to
// the application's debug output.
#pragma once

#include <cstdint>

#include "garpint.h"

struct cmdContextT;
struct utlCmdRecordT;

// Test numbers of the dispatch; any other number runs nothing.
inline constexpr uint32_t GARP_TEST_PKT = 1;
inline constexpr uint32_t GARP_TEST_PDU = 2;
inline constexpr uint32_t GARP_TEST_GVD = 3;
inline constexpr uint32_t GARP_TEST_GID = 4;
// The command's defaults: test 1 sends a JoinEmpty for VID 42 on port 0.
inline constexpr uint32_t GARP_TEST_VALUE_DEFAULT = 42;

void garpTestDispatch(uint32_t test, uint32_t value, absPortNumT port, uint32_t event);

// Test 1: one message {type 1, event, VID} built for the port and handed
// to garpRxPktPort as if the port had received it.
void garpTestPkt(uint32_t vid, absPortNumT port, uint32_t event);
// Test 2: the thirteen PDU bodies through the format check and the reader,
// on a private application that no other part of GARP can reach.
void garpTestPduFunctions();
// One case of test 2: the PDU in the packet dumped, checked and read.
void garpTestPduCase(uint32_t caseNumber, garpApplicationT *app, const switchPktT *packet,
                     const garpPduViewT *pdu);
// The message reader for either application kind: garpGvrReadMsg with each
// message it reads counted in the application's receive message counters.
uint32_t garpPduReadMsg(garpApplicationT *app, garpPduReaderT *reader, garpMsgT *msg);
// Tests 3 and 4: a scratch database, then the machines of a private
// application with three ports, reorganised by four kept vectors.
void garpTestGvdReorganise();
void garpTestGidReorganise();

// What SHOW GARP PCTEST asked for, each item with its given flag.
struct garpTestRequestT {
    uint32_t testGiven, test;
    uint32_t valueGiven, value;
    uint32_t portGiven, portDisplay;
    char event[35];  // the E word, at most 34 characters; empty when E was not given
    uint32_t gmrp;
    uint32_t attach;
};
// Steps of SHOW GARP PCTEST after the security check: the port and event
// checked, then the GMRP or attachment information or a test. 1 when it
// ran, 0 when the port is not installed.
uint32_t garpTestPostRun(uint32_t out, const garpTestRequestT *request);
// SHOW GARP PCTEST.
int32_t garpTestPostHandler(cmdContextT *context, const utlCmdRecordT *record);
