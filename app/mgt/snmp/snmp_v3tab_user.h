// The USM user table: the SNMPv3 users with their protocols, passwords,
// localised keys and row status, in ascending order of their index (the
// local engine ID at creation, then the name). Names are unique: a user is
// found by name alone. This file keeps the records, their order, the
// status rule and the aging; the passwords, key changes and clones
// (password-to-key, keyChange) belong to the security model. Results are
// SNMPv2 error-status numbers (snmp_v3tab.h), 0 for success.
#pragma once

#include <cstdint>

#include "snmp_v3tab.h"

inline constexpr uint32_t USM_AUTH_NONE = 0;
inline constexpr uint32_t USM_AUTH_MD5 = 1;
inline constexpr uint32_t USM_AUTH_SHA = 2;
inline constexpr uint32_t USM_PRIV_NONE = 0;
inline constexpr uint32_t USM_PRIV_DES = 1;

inline constexpr uint32_t USM_PASSWORD_MAX = 32;
inline constexpr uint32_t USM_KEY_MAX = 32;
inline constexpr uint32_t USM_PUBLIC_MAX = 32;

// User flags.
inline constexpr uint32_t USM_USER_CLONED = 0x01;
inline constexpr uint32_t USM_USER_AUTH_KEY_CHANGED = 0x02;
inline constexpr uint32_t USM_USER_PRIV_KEY_CHANGED = 0x04;
inline constexpr uint32_t USM_USER_WAS_ACTIVE = 0x08;
inline constexpr uint32_t USM_USER_AWAITS_CLONE = 0x10;  // created by SNMP
inline constexpr uint32_t USM_USER_NEW = 0x20;           // created by the SET in progress

struct usmUserT {
    snmpV3RowT row;  // index: engine ID length, engine ID, name length, name
    char name[SNMP_V3_NAME_MAX + 1];
    char securityName[SNMP_V3_NAME_MAX + 1];
    uint8_t publicValue[USM_PUBLIC_MAX];
    uint32_t publicLength;
    uint8_t authProtocol;  // USM_AUTH_*
    uint8_t privProtocol;  // USM_PRIV_*
    char authPassword[USM_PASSWORD_MAX + 1];  // empty when none was set
    uint8_t authKey[USM_KEY_MAX];
    uint8_t authKeyLength;  // 16 MD5, 20 SHA, 0 none
    char privPassword[USM_PASSWORD_MAX + 1];
    uint8_t privKey[USM_KEY_MAX];  // 0..7 the DES key, 8..15 the pre-IV
    uint8_t privKeyLength;
};

// At agent start: no users, the spin lock seeded.
void usmUserTableInit();
// Creates a notReady user of that name (1..32 octets, else wrongLength;
// inconsistentValue when the name exists; genErr without a local engine
// ID or a record); arms the aging timer.
uint32_t usmUserCreate(const char *name, uint32_t length, usmUserT **out);
usmUserT *usmUserFind(const char *name, uint32_t length);
usmUserT *usmUserFirst();
// The first user whose index is greater than the OID, or none.
usmUserT *usmUserNext(const uint32_t *oid, uint32_t length);
usmUserT *usmUserNextByName(const char *name, uint32_t length);
uint32_t usmUserCount();
// Removes the user and frees its record.
uint32_t usmUserDelete(usmUserT *user);
void usmUserDeleteAll();
// Status 1 or 2 (else inconsistentValue), by the status rule: a ready user
// takes 1 and 2, one that is not ready neither.
uint32_t usmUserStatusSet(usmUserT *user, uint32_t status);
// Protocols 0..2 and 0..1 (else badValue); on a user that has been active,
// no authentication under DES and DES without authentication are
// inconsistentValue. The status is derived again afterwards.
uint32_t usmUserAuthProtocolSet(usmUserT *user, uint32_t protocol);
uint32_t usmUserPrivProtocolSet(usmUserT *user, uint32_t protocol);
uint32_t usmUserPublicSet(usmUserT *user, const uint8_t *value, uint32_t length);
// 1 when the user may be active: not awaiting a clone, and keys (changed
// since a clone) for each protocol it has; privacy needs authentication.
uint32_t usmUserIsReady(const usmUserT *user);
// After a password, key change or clone: a notReady user that is now
// ready becomes notInService.
void usmUserReadyMark(usmUserT *user);
uint32_t usmUserAge(uint32_t seconds);
uint32_t usmUserSpinLockGet();
void usmUserSpinLockIncrement();
