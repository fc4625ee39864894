// The agent as a whole: whether it is enabled, whether authentication
// failures raise a trap, and the local interface whose address each SNMP
// version's traffic leaves from.
#pragma once

#include <cstdint>

#include "snmp_mib.h"

inline constexpr uint32_t SNMP_MODULE_ID = 59;

// The authentication-failure trap setting, as the MIB-II object
// snmpEnableAuthenTraps holds it.
inline constexpr uint32_t SNMP_AUTH_TRAPS_ENABLED = 1;
inline constexpr uint32_t SNMP_AUTH_TRAPS_DISABLED = 2;

// A source-interface setting that names no local interface.
inline constexpr uint32_t SNMP_LOCAL_NONE = 255;

struct snmpAgentT {
    uint32_t enabled;
    uint32_t authTraps;  // SNMP_AUTH_TRAPS_*
    uint8_t localV1;     // local interface 1..15 or SNMP_LOCAL_NONE
    uint8_t localV2c;
    uint8_t localV3;
};
extern snmpAgentT snmpAgent_g;

// The module's initialiser (module table slot 0): the agent disabled, no
// community, no source interface, the default engine identity.
void snmpInit();

// Disabled, authentication traps off, no source interface.
void snmpAgentInit();
// Enables the agent: the engine counts a boot in its file. An agent that
// is enabled already stays as it is.
void snmpAgentEnable();
// Disables the agent and withdraws the local engine ID.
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

// Installs the module's numbered messages (256..297).
void snmpMessagesInstall();
// Module 59's configuration writer (module table slot 2).
void snmpConfigWrite(uint16_t handle, uint8_t pass);
