// Sending SNMP messages: answers from port 161 and traps from port 162, all
// through the agent's UDP registration.
#pragma once

#include <cstdint>

struct snmpRequestT;

inline constexpr uint16_t SNMP_AGENT_PORT = 161;
inline constexpr uint16_t SNMP_TRAP_PORT = 162;

// Counts snmpOutPkts and sends the octets as one UDP datagram from the
// source address (0: the IP module chooses) and port to the destination;
// on a stacked unit without IP, as records for the units with IP to send.
// 1 when handed to IP output or to the stack.
uint32_t snmpSendMessage(uint32_t destination, uint16_t destinationPort, uint32_t source,
                         uint16_t sourcePort, const uint8_t *data, uint32_t length);
// The answer to a request: to its source address and port from port 161,
// from the address of the source interface set for its version, else from
// the address the request was sent to.
void snmpAnswerSend(const snmpRequestT *request, const uint8_t *data, uint32_t length);
