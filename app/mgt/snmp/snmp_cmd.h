// The SNMP subtrees of the command tables: the keyword tables below SNMP
// under each verb that the verb table hangs in.
#pragma once

#include "utlcmd.h"

extern const utlCmdEntryT snmpAddTable_g[];
extern const utlCmdEntryT snmpCreateTable_g[];
extern const utlCmdEntryT snmpDeleteTable_g[];
extern const utlCmdEntryT snmpDestroyTable_g[];
extern const utlCmdEntryT snmpDisableTable_g[];
extern const utlCmdEntryT snmpEnableTable_g[];
extern const utlCmdEntryT snmpPurgeTable_g[];
extern const utlCmdEntryT snmpSetTable_g[];
extern const utlCmdEntryT snmpShowTable_g[];
