// The SHOW SNMP displays: the item line they all print, and the handlers
// of the SHOW keyword table.
#pragma once

#include <cstdint>

#include "utlcmd.h"
#include "utlprint.h"

struct cmdContextT;

// The value column of every item line.
inline constexpr uint32_t SNMP_SHOW_COLUMN = 37;

// An item line at the level: the label, a dot leader to the value column,
// then the formatted value.
void snmpShowItem(utlPrintHandleT out, uint32_t level, const char *label, const char *format, ...);
// Each community in slot order with its access, status, traps and open access.
void snmpCommunityListShow(utlPrintHandleT out);

// The records of the SNMPv3 SHOW commands.
extern const utlCmdRecordT snmpCmdShowGroup_g;
extern const utlCmdRecordT snmpCmdShowView_g;
extern const utlCmdRecordT snmpCmdShowUser_g;
extern const utlCmdRecordT snmpCmdShowTargetParams_g;
extern const utlCmdRecordT snmpCmdShowTargetAddress_g;

// SHOW SNMP and SHOW SNMP COMMUNITY=name.
int32_t snmpCmdShow(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t snmpCmdShowCommunity(cmdContextT *context, const utlCmdRecordT *record);
// SHOW SNMP GROUP, VIEW, USER, TARGETPARAMS and TARGETADDRESS, each with
// an optional name.
int32_t snmpCmdShowGroup(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdShowView(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdShowUser(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdShowTargetParams(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdShowTargetAddress(cmdContextT *context, const utlCmdRecordT *record);
