// The SNMPv3 commands: ADD, SET and DELETE SNMP GROUP, VIEW, USER,
// TARGETPARAMS and TARGETADDRESS, their work area and their records.
#pragma once

#include <cstdint>

#include "snmp_oid.h"
#include "snmp_v3tab.h"
#include "snmp_v3tab_user.h"
#include "utlcmd.h"

struct cmdContextT;

// Passwords as a command carries them: typed ones of at most 32
// characters, script ones of up to 64 (the stored encoded form).
inline constexpr uint32_t SNMP_CMD_PASSWORD_MIN = 8;
inline constexpr uint32_t SNMP_CMD_PASSWORD_TYPED_MAX = 32;
inline constexpr uint32_t SNMP_CMD_PASSWORD_MAX = 64;

// The fields the SNMPv3 parameters fill; names are NUL-terminated.
struct snmpCmdV3AreaT {
    char group[SNMP_V3_NAME_MAX + 1];
    uint32_t securityLevel;
    char readView[SNMP_V3_NAME_MAX + 1];
    char writeView[SNMP_V3_NAME_MAX + 1];
    char notifyView[SNMP_V3_NAME_MAX + 1];
    char targetAddress[SNMP_V3_NAME_MAX + 1];
    uint32_t ip;
    uint32_t udp;
    char params[SNMP_V3_NAME_MAX + 1];
    char targetParams[SNMP_V3_NAME_MAX + 1];
    char user[SNMP_V3_NAME_MAX + 1];
    uint32_t authProtocol;
    char authPassword[SNMP_CMD_PASSWORD_MAX + 1];
    uint32_t privProtocol;
    char privPassword[SNMP_CMD_PASSWORD_MAX + 1];
    char view[SNMP_V3_NAME_MAX + 1];
    snmpOidT subtree;
    char mib[SNMP_V3_NAME_MAX + 1];
    uint32_t type;
};

// The records the SNMP keyword tables lead to.
extern const utlCmdRecordT snmpCmdAddGroup_g;
extern const utlCmdRecordT snmpCmdSetGroup_g;
extern const utlCmdRecordT snmpCmdDeleteGroup_g;
extern const utlCmdRecordT snmpCmdAddView_g;
extern const utlCmdRecordT snmpCmdDeleteView_g;
extern const utlCmdRecordT snmpCmdAddTargetParams_g;
extern const utlCmdRecordT snmpCmdSetTargetParams_g;
extern const utlCmdRecordT snmpCmdDeleteTargetParams_g;
extern const utlCmdRecordT snmpCmdAddTargetAddress_g;
extern const utlCmdRecordT snmpCmdSetTargetAddress_g;
extern const utlCmdRecordT snmpCmdDeleteTargetAddress_g;

// The begin and store callbacks of the SNMPv3 records.
int32_t snmpCmdV3Begin(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdV3Store(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t op);
// The OID value type: dotted decimal sub-identifiers, 1..128 of them.
int32_t snmpCmdOidParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item);

// The command handlers.
int32_t snmpCmdAddGroup(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdSetGroup(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdDeleteGroup(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdAddView(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdDeleteView(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdAddTargetParams(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdSetTargetParams(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdDeleteTargetParams(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdAddTargetAddress(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdSetTargetAddress(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdDeleteTargetAddress(cmdContextT *context, const utlCmdRecordT *record);

// The predefined MIB names of ADD and DELETE SNMP VIEW and of the
// displays: the subtree of a name (any case), null when none; the name of
// a subtree, null when none.
const snmpOidT *snmpMibNameSubtree(const char *name);
const char *snmpMibSubtreeName(const snmpOidT *subtree);
// The index-th predefined MIB name in table order (27 of them), null past the end.
const char *snmpMibNameAt(uint32_t index);

// The stored form of a user's secret in a configuration line: 64
// characters of userHexKeyEncode over 32 octets, which hold either the
// password (NUL-padded), or, for a user whose keys came over SNMP and who
// has no password, octet 0 zero, octet 1 the key length and the localised
// key after it. ADD SNMP USER from a script reads both back.
struct snmpUserSecretT {
    char password[USM_PASSWORD_MAX + 1];  // empty for the key form
    uint8_t key[USM_KEY_MAX];
    uint32_t keyLength;                   // 0 for the password form
};
void snmpUserSecretEncode(const char *password, const uint8_t *key, uint32_t keyLength,
                          char (&text)[SNMP_CMD_PASSWORD_MAX + 1]);
// false unless text is 64 characters of the stored form.
bool snmpUserSecretDecode(const char *text, snmpUserSecretT *secret);

extern const utlCmdRecordT snmpCmdAddUser_g;
extern const utlCmdRecordT snmpCmdSetUser_g;
extern const utlCmdRecordT snmpCmdDeleteUser_g;
int32_t snmpCmdAddUser(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdSetUser(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdDeleteUser(cmdContextT *context, const utlCmdRecordT *record);

// The configuration lines of the active SNMPv3 entries: views, groups,
// users, target parameters and target addresses, in that order.
void snmpConfigV3Write(uint16_t handle);
