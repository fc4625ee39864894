// The SNMPv3 configuration tables: view tree families, access entries,
// security-to-group entries, target addresses, target parameters and the
// USM users. Each table keeps its rows in ascending order of their index
// OID; rows follow RowStatus, and rows that are not active are removed by
// the agent's aging timer 600 seconds after they were created or left the
// active state. All operations run on the main-loop thread (commands reach
// it through the command processor) and take no locks. Results are SNMPv2
// error-status numbers (SNMP_V3_*), 0 for success, unless stated.
#pragma once

#include <cstdint>

#include "snmp_oid.h"

inline constexpr uint32_t SNMP_V3_OK = 0;
inline constexpr uint32_t SNMP_V3_BAD_VALUE = 3;
inline constexpr uint32_t SNMP_V3_GEN_ERR = 5;
inline constexpr uint32_t SNMP_V3_WRONG_LENGTH = 8;
inline constexpr uint32_t SNMP_V3_WRONG_VALUE = 10;
inline constexpr uint32_t SNMP_V3_INCONSISTENT_VALUE = 12;
inline constexpr uint32_t SNMP_V3_INCONSISTENT_NAME = 18;

// RowStatus values a row holds, and the storage type of every row.
inline constexpr uint32_t SNMP_ROW_ACTIVE = 1;
inline constexpr uint32_t SNMP_ROW_NOT_IN_SERVICE = 2;
inline constexpr uint32_t SNMP_ROW_NOT_READY = 3;
inline constexpr uint32_t SNMP_STORAGE_VOLATILE = 2;

// The one security model and message processing model (USM, SNMPv3).
inline constexpr uint32_t SNMP_SECURITY_MODEL_USM = 3;
inline constexpr uint32_t SNMP_MP_MODEL_V3 = 3;
// Security levels.
inline constexpr uint32_t SNMP_LEVEL_NO_AUTH = 1;
inline constexpr uint32_t SNMP_LEVEL_AUTH_NO_PRIV = 2;
inline constexpr uint32_t SNMP_LEVEL_AUTH_PRIV = 3;

// Names of 1..32 characters; the fields hold one more for the NUL.
inline constexpr uint32_t SNMP_V3_NAME_MAX = 32;
inline constexpr uint32_t SNMP_V3_SUBTREE_MAX = 32;
inline constexpr uint32_t SNMP_V3_CONTEXT_MAX = 32;
// Seconds a row that is not active lives.
inline constexpr uint32_t SNMP_V3_ROW_LIFE = 600;
// The longest index: a length, 32 octets, a length, 32 octets.
inline constexpr uint32_t SNMP_V3_INDEX_MAX = 66;

// View family types.
inline constexpr uint32_t VACM_VIEW_INCLUDED = 1;
inline constexpr uint32_t VACM_VIEW_EXCLUDED = 2;
// Access context match.
inline constexpr uint32_t VACM_CONTEXT_EXACT = 1;

// Record tags: the ASCII letters view, vacc, vstg, tADD, tPar, usmu.
inline constexpr uint32_t VACM_VIEW_TAG = 0x76696577;
inline constexpr uint32_t VACM_ACCESS_TAG = 0x76616363;
inline constexpr uint32_t VACM_STG_TAG = 0x76737467;
inline constexpr uint32_t SNMP_TARGET_ADDR_TAG = 0x74414444;
inline constexpr uint32_t SNMP_TARGET_PARAMS_TAG = 0x74506172;
inline constexpr uint32_t USM_USER_TAG = 0x75736D75;

// The columns every row has. The index is the row's instance OID.
struct snmpV3RowT {
    uint32_t tag;
    uint32_t storageType;
    uint32_t status;
    uint32_t age;  // seconds left while not active
    uint32_t flags;
    uint32_t index[SNMP_V3_INDEX_MAX];
    uint32_t indexLength;
};

struct vacmViewTreeFamilyT {
    snmpV3RowT row;  // index: name length, name, subtree length, subtree
    char viewName[SNMP_V3_NAME_MAX + 1];
    snmpOidT subtree;  // 1..32 sub-identifiers
    uint8_t mask[16];  // kept for the MIB; the view check ignores it
    uint32_t maskLength;
    uint32_t type;  // VACM_VIEW_INCLUDED or VACM_VIEW_EXCLUDED
};

struct vacmAccessT {
    snmpV3RowT row;  // index: name length, name, prefix length, prefix, model, level
    char groupName[SNMP_V3_NAME_MAX + 1];
    uint8_t contextPrefix[SNMP_V3_CONTEXT_MAX];
    uint32_t contextPrefixLength;
    uint32_t securityModel;
    uint32_t securityLevel;
    uint32_t contextMatch;
    char readView[SNMP_V3_NAME_MAX + 1];
    char writeView[SNMP_V3_NAME_MAX + 1];
    char notifyView[SNMP_V3_NAME_MAX + 1];
};

struct vacmSecurityToGroupT {
    snmpV3RowT row;  // index: model, name length, name
    uint32_t securityModel;
    char securityName[SNMP_V3_NAME_MAX + 1];
    char groupName[SNMP_V3_NAME_MAX + 1];  // empty until set: the row is notReady
};

struct snmpTargetAddrT {
    snmpV3RowT row;  // index: the name (implied length)
    char name[SNMP_V3_NAME_MAX + 1];
    uint8_t tDomain;        // 0: the UDP domain, the only one
    uint8_t tAddress[6];    // IPv4 address then UDP port, big-endian
    uint32_t tAddressLength;  // 0 until set, then 6
    char paramsName[SNMP_V3_NAME_MAX + 1];
};

struct snmpTargetParamsT {
    snmpV3RowT row;  // index: the name (implied length)
    char name[SNMP_V3_NAME_MAX + 1];
    uint32_t mpModel;
    uint32_t securityModel;
    char securityName[SNMP_V3_NAME_MAX + 1];
    uint32_t securityLevel;
};

// The keys of the tables, as received octets and their lengths.
struct vacmViewKeyT {
    const char *viewName;
    uint32_t viewNameLength;
    const uint32_t *subtree;
    uint32_t subtreeLength;
};

struct vacmAccessKeyT {
    const char *groupName;
    uint32_t groupNameLength;
    const uint8_t *contextPrefix;
    uint32_t contextPrefixLength;
    uint32_t securityModel;
    uint32_t securityLevel;
};

struct vacmSecurityToGroupKeyT {
    uint32_t securityModel;
    const char *securityName;
    uint32_t securityNameLength;
};

// ---------------------------------------------------------------- whole tables

// At agent start: empty tables, and the spin locks seeded with random values.
void vacmInit();
void snmpTargetInit();
// Ages every row that is not active by the elapsed seconds, removing those
// whose time is up; 1 while such rows remain.
uint32_t vacmTablesAge(uint32_t seconds);
uint32_t snmpTargetTablesAge(uint32_t seconds);
// Removes every row.
void vacmTablesPurge();
void snmpTargetTablesPurge();

// The agent's aging timer: 60 seconds, then every table ages its rows, and it
// starts again while any table has rows left to age. Tables start it when
// a row becomes inactive; the agent's start sets it up.
void snmpAgingTimerInit();
void snmpAgingTimerStart();
// One expiry's work, for the timer and for tests: 1 while rows remain.
uint32_t snmpAgingRun();

// ---------------------------------------------------------------- view tree families

uint32_t vacmViewTreeFamilyCreate(const vacmViewKeyT *key, vacmViewTreeFamilyT **out);
vacmViewTreeFamilyT *vacmViewTreeFamilyFind(const vacmViewKeyT *key);
uint32_t vacmViewTreeFamilyDelete(const vacmViewKeyT *key);
// Removes every family of the view; wrongLength for a name above 32.
uint32_t vacmViewDelete(const char *viewName, uint32_t length);
// Status 1 or 2 only (else inconsistentValue); 1 restarts the age.
uint32_t vacmViewTreeFamilyStatusSet(vacmViewTreeFamilyT *family, uint32_t status);
uint32_t vacmViewTreeFamilyTypeSet(vacmViewTreeFamilyT *family, uint32_t type);
vacmViewTreeFamilyT *vacmViewTreeFamilyFirst();
uint32_t vacmViewTreeFamilyCount();
// The first row whose index is greater than the OID, or none.
vacmViewTreeFamilyT *vacmViewTreeFamilyNextByIndex(const uint32_t *oid, uint32_t length);
// The row after the one matching the key, or none.
vacmViewTreeFamilyT *vacmViewTreeFamilyNextByKey(const vacmViewKeyT *key);
// The first family of the view, active or not: whether the view exists.
vacmViewTreeFamilyT *vacmViewFirstByName(const char *viewName, uint32_t length);
// The first family after the run of the view's families.
vacmViewTreeFamilyT *vacmViewNextByName(const char *viewName, uint32_t length);
// The active family of the view that decides the OID: the one with the
// longest subtree that is a prefix of the OID; none when no family covers
// it. The caller takes none or an excluded family as "not in view".
const vacmViewTreeFamilyT *vacmViewCheck(const char *viewName, const uint32_t *oid, uint32_t length);
// 1 when the view includes the OID.
uint32_t vacmViewIncludes(const char *viewName, const uint32_t *oid, uint32_t length);
uint32_t vacmViewSpinLockGet();
void vacmViewSpinLockIncrement();

// ---------------------------------------------------------------- access entries

uint32_t vacmAccessCreate(const vacmAccessKeyT *key, vacmAccessT **out);
// By group name and security level only.
vacmAccessT *vacmAccessFind(const vacmAccessKeyT *key);
uint32_t vacmAccessDelete(const vacmAccessKeyT *key);
uint32_t vacmAccessStatusSet(vacmAccessT *access, uint32_t status);
// Names of 0..32 characters 0x21..0x7E (else badValue); length 0 empties it.
uint32_t vacmAccessReadViewSet(vacmAccessT *access, const char *name, uint32_t length);
uint32_t vacmAccessWriteViewSet(vacmAccessT *access, const char *name, uint32_t length);
uint32_t vacmAccessNotifyViewSet(vacmAccessT *access, const char *name, uint32_t length);
vacmAccessT *vacmAccessFirst();
uint32_t vacmAccessCount();
vacmAccessT *vacmAccessNextByIndex(const uint32_t *oid, uint32_t length);
vacmAccessT *vacmAccessNextByKey(const vacmAccessKeyT *key);
vacmAccessT *vacmGroupFirstByName(const char *groupName, uint32_t length);
vacmAccessT *vacmGroupNextByName(const char *groupName, uint32_t length);
// The active entry of the group that governs a request at the level: the
// entry of that level, else the one with the highest level below it.
const vacmAccessT *vacmAccessSelect(const char *groupName, uint32_t length, uint32_t level);

// ---------------------------------------------------------------- security to group

uint32_t vacmSecurityToGroupCreate(const vacmSecurityToGroupKeyT *key, vacmSecurityToGroupT **out);
vacmSecurityToGroupT *vacmSecurityToGroupFind(const vacmSecurityToGroupKeyT *key);
uint32_t vacmSecurityToGroupDelete(const vacmSecurityToGroupKeyT *key);
// Sets the group name; a notReady row becomes notInService.
uint32_t vacmSecurityToGroupGroupNameSet(vacmSecurityToGroupT *entry, const char *name, uint32_t length);
// 1 or 2, only once the group name is set.
uint32_t vacmSecurityToGroupStatusSet(vacmSecurityToGroupT *entry, uint32_t status);
vacmSecurityToGroupT *vacmSecurityToGroupFirst();
uint32_t vacmSecurityToGroupCount();
vacmSecurityToGroupT *vacmSecurityToGroupNextByIndex(const uint32_t *oid, uint32_t length);
vacmSecurityToGroupT *vacmSecurityToGroupNextByKey(const vacmSecurityToGroupKeyT *key);
// The access entry for a USM security name at a level: its group entry
// must be active. None when the name has no active group or no entry fits.
const vacmAccessT *vacmAccessForUser(const char *securityName, uint32_t length, uint32_t level);

// ---------------------------------------------------------------- target addresses

uint32_t snmpTargetAddrCreate(const char *name, uint32_t length, snmpTargetAddrT **out);
snmpTargetAddrT *snmpTargetAddrFind(const char *name, uint32_t length);
uint32_t snmpTargetAddrDelete(const char *name, uint32_t length);
// Domain 0 only (else badValue); inconsistentValue while active.
uint32_t snmpTargetAddrTDomainSet(snmpTargetAddrT *target, uint32_t domain);
// Exactly 6 octets (else badValue), not while active.
uint32_t snmpTargetAddrTAddressSet(snmpTargetAddrT *target, const uint8_t *octets, uint32_t length);
uint32_t snmpTargetAddrParamsSet(snmpTargetAddrT *target, const char *name, uint32_t length);
// 1 or 2, only once the address and the parameters name are set.
uint32_t snmpTargetAddrStatusSet(snmpTargetAddrT *target, uint32_t status);
snmpTargetAddrT *snmpTargetAddrFirst();
uint32_t snmpTargetAddrCount();
snmpTargetAddrT *snmpTargetAddrNextByIndex(const uint32_t *oid, uint32_t length);
snmpTargetAddrT *snmpTargetAddrNextByName(const char *name, uint32_t length);
// The address (host order) and port of a set transport address.
uint32_t snmpTargetAddrIpGet(const snmpTargetAddrT *target);
uint32_t snmpTargetAddrPortGet(const snmpTargetAddrT *target);

// ---------------------------------------------------------------- target parameters

uint32_t snmpTargetParamsCreate(const char *name, uint32_t length, snmpTargetParamsT **out);
snmpTargetParamsT *snmpTargetParamsFind(const char *name, uint32_t length);
uint32_t snmpTargetParamsDelete(const char *name, uint32_t length);
// Both accept only 3 and store nothing.
uint32_t snmpTargetParamsMpModelSet(snmpTargetParamsT *params, uint32_t model);
uint32_t snmpTargetParamsSecurityModelSet(snmpTargetParamsT *params, uint32_t model);
uint32_t snmpTargetParamsSecurityNameSet(snmpTargetParamsT *params, const char *name, uint32_t length);
uint32_t snmpTargetParamsSecurityLevelSet(snmpTargetParamsT *params, uint32_t level);
// 1 or 2, only once the security name is set.
uint32_t snmpTargetParamsStatusSet(snmpTargetParamsT *params, uint32_t status);
snmpTargetParamsT *snmpTargetParamsFirst();
uint32_t snmpTargetParamsCount();
snmpTargetParamsT *snmpTargetParamsNextByIndex(const uint32_t *oid, uint32_t length);
snmpTargetParamsT *snmpTargetParamsNextByName(const char *name, uint32_t length);
uint32_t snmpTargetSpinLockGet();
void snmpTargetSpinLockIncrement();

// ---------------------------------------------------------------- names

// 1 when every octet is printable, 0x21..0x7E.
uint32_t snmpV3NamePrintable(const char *name, uint32_t length);
// The level's name: "noAuthNoPriv", "authNoPriv" or "authPriv" ("" otherwise).
const char *snmpV3LevelName(uint32_t level);
