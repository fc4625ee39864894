// The SNMPv3 fields of a request record: the decoded msgGlobalData and
// msgSecurityParameters, the scopedPDU's context, the places the security
// model works on, the user and access entry found for the request, and the
// outgoing message being built. Zero when the record is created.
#pragma once

#include <cstdint>

struct usmUserT;
struct vacmAccessT;

inline constexpr uint32_t SNMP_V3_ID_MAX = 32;
inline constexpr uint32_t SNMP_V3_USER_NAME_MAX = 32;
inline constexpr uint32_t SNMP_V3_AUTH_PARAMS_MAX = 12;
inline constexpr uint32_t SNMP_V3_PRIV_PARAMS_MAX = 8;
inline constexpr uint32_t SNMP_V3_KEY_MAX = 32;

struct snmpV3FieldsT {
    uint32_t msgId;
    uint32_t msgMaxSize;
    uint8_t msgFlags;  // 0x01 authentication, 0x02 privacy, 0x04 reportable
    uint32_t msgSecurityModel;
    uint8_t engineId[SNMP_V3_ID_MAX];  // msgAuthoritativeEngineID
    uint32_t engineIdLength;           // as received (up to 64; octets kept up to 32)
    uint32_t engineBoots;
    uint32_t engineTime;
    char userName[SNMP_V3_USER_NAME_MAX + 1];
    uint32_t userNameLength;
    uint8_t authParams[SNMP_V3_AUTH_PARAMS_MAX];
    uint32_t authParamsLength;
    uint8_t privParams[SNMP_V3_PRIV_PARAMS_MAX];
    uint32_t privParamsLength;  // as received (up to 16; octets kept when 8)
    uint8_t contextEngineId[SNMP_V3_ID_MAX];
    uint32_t contextEngineIdLength;
    char contextName[SNMP_V3_ID_MAX + 1];
    uint32_t contextNameLength;
    uint8_t *scopedPdu;        // in the message copy: plaintext, or the encryptedPDU's content
    uint32_t scopedPduLength;
    uint8_t *digest;           // the 12 authentication octets in the message being checked or sent
    usmUserT *user;
    const vacmAccessT *access;
    uint8_t *outData;          // the outgoing message's first octet in the request's v3Buffer
    uint32_t outLength;
    uint8_t iv[8];
    uint8_t ownAuthKey[SNMP_V3_KEY_MAX];
    uint8_t ownPrivKey[SNMP_V3_KEY_MAX];
    uint8_t ownKeyFlag;        // 1: the copies protect the answer
    uint8_t notification;      // 1: an outgoing notification to a target
};
