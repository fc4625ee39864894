// The stages one request goes through, one after the other while the
// service's budget lasts: the message header, the authentication (the
// version and the community), the PDU and its bindings, and the processing
// that answers it. Each stage either moves the request on (back at the head
// of the receive queue, one stage further) or counts what was wrong and
// frees it.
#pragma once

#include <cstdint>

#include "snmp_request.h"

inline constexpr uint32_t SNMP_STAGE_HEADER = 0;
inline constexpr uint32_t SNMP_STAGE_AUTHENTICATE = 1;
inline constexpr uint32_t SNMP_STAGE_PDU = 2;
inline constexpr uint32_t SNMP_STAGE_PROCESS = 3;
inline constexpr uint32_t SNMP_STAGE_V3_BUILD = 4;

// The SNMPv3 flags word's bits for a header that could not be decoded.
inline constexpr uint32_t SNMP_V3_FLAGS_HEADER_FAILED = 0x88000000;

void snmpMsgHeaderDecode(snmpRequestT *request);
void snmpMsgAuthenticate(snmpRequestT *request);
void snmpPduDecodeStage(snmpRequestT *request);
void snmpRequestProcess(snmpRequestT *request);
// Runs the request's stage; a request of no known stage is freed.
void snmpStageRun(snmpRequestT *request);

// 1 for the versions the agent speaks (SNMPv1, SNMPv2c, SNMPv3).
uint32_t snmpVersionCheck(uint32_t version);
// The community of an SNMPv1/v2c message: read, looked up, and checked
// against the source address. 1 when the request may go on (access set);
// 0 when it was refused and counted (the caller frees it).
uint32_t snmpCommunityCheck(snmpRequestT *request);
