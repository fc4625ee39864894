// The agent as a whole: whether it is enabled, its UDP port 161, and the
// local interface whose address each SNMP version's traffic leaves from.
// Whether authentication failures raise a trap is the MIB-II word
// snmpEnableAuthenTraps of the counters (snmp_stats.h).
#pragma once

#include <cstdint>

#include "snmp_mib.h"

inline constexpr uint32_t SNMP_MODULE_ID = 59;

// A source-interface setting that names no local interface.
inline constexpr uint32_t SNMP_LOCAL_NONE = 255;

struct ipUdpPortT;

struct snmpAgentT {
    uint32_t enabled;
    ipUdpPortT *udpPort;  // the registration of port 161 while enabled
    uint8_t localV1;     // local interface 1..15 or SNMP_LOCAL_NONE
    uint8_t localV2c;
    uint8_t localV3;
};
extern snmpAgentT snmpAgent_g;

// The module's initialiser (module table slot 0): the agent disabled, the
// receive queue empty, the cold-start trap and the release of delayed traps
// due, the counters zeroed, no community, the binding free lists and the
// delayed-trap queue, no source interface, the default engine identity,
// answers sent through snmpSendMessage.
void snmpInit();

// Disabled, no port, no source interface.
void snmpAgentInit();
// Enables the agent: UDP port 161 opened for snmpUdpReceive, and the engine
// counts a boot in its file. An agent that is enabled already stays as it is.
void snmpAgentEnable();
// Disables the agent: every queued request dropped, port 161 closed and the
// local engine ID withdrawn.
void snmpAgentDisable();

// Source interfaces by SNMP_VERSION_*: all three unset; one version's setting (any other
// version number changes nothing); whether it is set; the address of its
// local interface (0 when unset or gone); 1 when local interface n is one
// of the three settings.
void snmpSourceInterfacesReset();
void snmpSourceInterfaceSet(uint32_t version, uint32_t local);
uint32_t snmpSourceInterfaceLocalGet(uint32_t version);
uint32_t snmpSourceInterfaceIsSet(uint32_t version);
uint32_t snmpSourceInterfaceGet(uint32_t version);
uint32_t snmpTrapSourceIsInterface(uint32_t local);

// 1 when the buffer pool has at least the mean of its levels 0 and 1 free:
// the room the agent wants before it takes a request or sends a trap.
uint32_t snmpBuffersSpare();
// Logs a shortage of buffers (module 59, type 89, subtype 1, severity 5)
// with the text.
void snmpBuffersShortLog(const char *source, uint32_t line, const char *text);

// Installs the module's numbered messages (256..297).
void snmpMessagesInstall();
// Module 59's configuration writer (module table slot 2).
void snmpConfigWrite(uint16_t handle, uint8_t pass);
