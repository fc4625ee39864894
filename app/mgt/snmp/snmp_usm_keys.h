// A USM user's keys: set from passwords (password to key, localised to the
// local engine ID), changed by keyChange values, and taken over from an
// active user by a clone. Results are SNMPv2 error-status numbers
// (snmp_v3tab.h), 0 for success; each one leaves the user as it was on
// failure, and a notReady user that became ready becomes notInService.
#pragma once

#include <cstdint>

#include "snmp_v3tab_user.h"

inline constexpr uint32_t USM_PASSWORD_MIN = 8;

// The user must have an authentication protocol (inconsistentValue); the
// password is 8..32 characters (wrongLength). Stores it and the key.
uint32_t usmUserAuthPasswordSet(usmUserT *user, const char *password, uint32_t length);
// The same for privacy: a privacy protocol is needed (inconsistentValue),
// and the key is made with the hash of the authentication protocol (genErr
// without one).
uint32_t usmUserPrivPasswordSet(usmUserT *user, const char *password, uint32_t length);
// keyChange of the authentication key: inconsistentName on a user created
// by SNMP and not yet cloned; nothing changes without the protocol; the
// value is 32 octets under MD5 and 40 under SHA (wrongLength).
uint32_t usmUserAuthKeyChange(usmUserT *user, const uint8_t *value, uint32_t length);
// keyChange of the privacy key: a value of 32 octets whatever the
// authentication protocol; the new key has 16 octets.
uint32_t usmUserPrivKeyChange(usmUserT *user, const uint8_t *value, uint32_t length);
// The source's protocols and keys into a target created by SNMP that waits
// to be cloned (other targets stay as they are); the source must be active
// (inconsistentName). The clone needs key changes before it is ready.
uint32_t usmUserClone(const usmUserT *source, usmUserT *target);
