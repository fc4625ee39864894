// Inside the SNMP commands: the parameter numbers, the work area the
// records share, the module's message numbers and the handlers the tables
// name.
#pragma once

#include <cstdint>

#include "snmp_community.h"
#include "snmp_cmd_v3.h"
#include "snmp_engine.h"
#include "utlcmd.h"
#include "utlmsg.h"

struct cmdContextT;

// Parameter numbers; two keywords with one number are one parameter.
enum : uint8_t {
    SNMP_P_COMMUNITY = 0,
    SNMP_P_TRAPHOST = 1,
    SNMP_P_MANAGER = 2,
    SNMP_P_ACCESS = 3,
    SNMP_P_OPEN = 4,
    SNMP_P_V2CTRAPHOST = 5,
    SNMP_P_ENGINEID = 6,
    SNMP_P_GROUP = 7,
    SNMP_P_SECURITYLEVEL = 8,
    SNMP_P_READVIEW = 9,
    SNMP_P_WRITEVIEW = 10,
    SNMP_P_NOTIFYVIEW = 11,
    SNMP_P_TARGETADDRESS = 12,
    SNMP_P_IP = 13,
    SNMP_P_UDP = 14,
    SNMP_P_PARAMS = 15,
    SNMP_P_TARGETPARAMS = 16,
    SNMP_P_USER = 17,
    SNMP_P_AUTHPROTOCOL = 18,
    SNMP_P_AUTHPASSWORD = 19,
    SNMP_P_PRIVPROTOCOL = 20,
    SNMP_P_PRIVPASSWORD = 21,
    SNMP_P_VIEW = 22,
    SNMP_P_OID = 23,
    SNMP_P_MIB = 24,
    SNMP_P_TYPE = 25,
    SNMP_P_VERSION = 26,
    SNMP_P_LOCAL = 27,
    SNMP_P_COUNT = 28,
};

// The fields the parameters of one SNMP command fill, then a seen flag per
// parameter number.
struct snmpCmdAreaT {
    snmpCommunityParamsT community;
    uint8_t engineId[SNMP_ENGINE_ID_MAX];
    uint32_t engineIdLength;
    uint32_t version;
    uint32_t local;
    snmpCmdV3AreaT v3;
    uint8_t seen[SNMP_P_COUNT];
};

// Common messages the handlers print.
inline constexpr uint32_t SNMP_CMSG_TWICE = 0;
inline constexpr uint32_t SNMP_CMSG_SUCCESS = 3;
inline constexpr uint32_t SNMP_CMSG_TOO_LONG = 22;
inline constexpr uint32_t SNMP_CMSG_UNKNOWN_VALUE = 31;
inline constexpr uint32_t SNMP_CMSG_NEEDS = 47;
inline constexpr uint32_t SNMP_CMSG_REQUIRED = 59;
inline constexpr uint32_t SNMP_CMSG_SYNTAX = 66;
inline constexpr uint32_t SNMP_CMSG_BOTH_REQUIRED = 92;
inline constexpr uint32_t SNMP_CMSG_EXCLUSIVE = 93;
inline constexpr uint32_t SNMP_CMSG_NO_LOCAL = 104;
// The module's own messages.
inline constexpr uint32_t SNMP_MSG_CREATE_FAILED = 256;
inline constexpr uint32_t SNMP_MSG_NOT_FOUND = 257;
inline constexpr uint32_t SNMP_MSG_NO_ACTION = 258;
inline constexpr uint32_t SNMP_MSG_ADD_FAILED = 259;
inline constexpr uint32_t SNMP_MSG_DELETE_FAILED = 260;
inline constexpr uint32_t SNMP_MSG_DESTROY_FAILED = 261;
inline constexpr uint32_t SNMP_MSG_GROUP_EXISTS = 262;
inline constexpr uint32_t SNMP_MSG_GROUP_ADD_FAILED = 263;
inline constexpr uint32_t SNMP_MSG_GROUP_NOT_FOUND = 264;
inline constexpr uint32_t SNMP_MSG_GROUP_DELETE_FAILED = 265;
inline constexpr uint32_t SNMP_MSG_GROUP_SET_FAILED = 266;
inline constexpr uint32_t SNMP_MSG_TADDR_ADD_FAILED = 267;
inline constexpr uint32_t SNMP_MSG_TADDR_NOT_FOUND = 268;
inline constexpr uint32_t SNMP_MSG_TADDR_DELETE_FAILED = 269;
inline constexpr uint32_t SNMP_MSG_TADDR_SET_FAILED = 270;
inline constexpr uint32_t SNMP_MSG_TADDR_EXISTS = 271;
inline constexpr uint32_t SNMP_MSG_USER_ADD_FAILED = 272;
inline constexpr uint32_t SNMP_MSG_USER_NOT_FOUND = 273;
inline constexpr uint32_t SNMP_MSG_USER_DELETE_FAILED = 274;
inline constexpr uint32_t SNMP_MSG_USER_EXISTS = 275;
inline constexpr uint32_t SNMP_MSG_AUTH_NONE = 276;
inline constexpr uint32_t SNMP_MSG_PRIV_NONE = 277;
inline constexpr uint32_t SNMP_MSG_USER_SET_FAILED = 278;
inline constexpr uint32_t SNMP_MSG_VIEW_ADD_FAILED = 279;
inline constexpr uint32_t SNMP_MSG_VIEW_NOT_FOUND = 280;
inline constexpr uint32_t SNMP_MSG_NO_SUBTREE = 281;
inline constexpr uint32_t SNMP_MSG_VIEW_DELETE_FAILED = 282;
inline constexpr uint32_t SNMP_MSG_READVIEW_FAILED = 284;
inline constexpr uint32_t SNMP_MSG_WRITEVIEW_FAILED = 285;
inline constexpr uint32_t SNMP_MSG_NOTIFYVIEW_FAILED = 286;
inline constexpr uint32_t SNMP_MSG_VIEW_EXISTS = 287;
inline constexpr uint32_t SNMP_MSG_TPARAMS_ADD_FAILED = 288;
inline constexpr uint32_t SNMP_MSG_TPARAMS_NOT_FOUND = 289;
inline constexpr uint32_t SNMP_MSG_TPARAMS_DELETE_FAILED = 290;
inline constexpr uint32_t SNMP_MSG_TPARAMS_SET_FAILED = 291;
inline constexpr uint32_t SNMP_MSG_TPARAMS_EXISTS = 292;
inline constexpr uint32_t SNMP_MSG_AUTH_NONE_UNDER_PRIV = 293;
inline constexpr uint32_t SNMP_MSG_GROUP_NAME_NOT_FOUND = 294;
inline constexpr uint32_t SNMP_MSG_HOST_IN_SUBNET = 295;
inline constexpr uint32_t SNMP_MSG_SUBNET_IN_SUBNET = 296;
inline constexpr uint32_t SNMP_MSG_SUBNET_CONTAINS = 297;

// The UDP port of a notification target: the whole port, 1..65535.
inline constexpr uint32_t SNMP_UDP_PORT_MIN = 1;
inline constexpr uint32_t SNMP_UDP_PORT_MAX = 65535;

// The context's work area.
snmpCmdAreaT *snmpCmdArea(cmdContextT *context);
// Prints a numbered message of module 59 to the command's output.
void snmpCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
// Closes a change with "Operation successful"; 1.
int32_t snmpCmdSuccess(const cmdContextT *context);

// Record callbacks: begin (seen flags cleared, community defaults), the
// parameter store, and SET SNMP COMMUNITY's store, which reads the
// community's current settings when its name arrives.
int32_t snmpCmdBegin(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                     uint32_t size, uint32_t op);
int32_t snmpCmdSetCommunityStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                 const void *value, uint32_t size, uint32_t op);
// The value step of ENABLE/DISABLE SNMP COMMUNITY=name: a fresh area and the name.
int32_t snmpCmdCommunityNameStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                  const void *value, uint32_t size, uint32_t op);
// The ENGINEID value type: 10 to 64 hex digits, an even count.
int32_t snmpCmdEngineIdParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item);
// 1 when every octet is printable and neither a blank nor a double quote:
// a name that the configuration reads back as it was written.
uint32_t snmpCommunityNameValid(const char *name, uint32_t length);

// Community commands.
int32_t snmpCmdCreateCommunity(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdDestroyCommunity(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdAddCommunity(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdDeleteCommunity(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdSetCommunity(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdEnableCommunity(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t snmpCmdDisableCommunity(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t snmpCmdEnableCommunityTrap(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t snmpCmdDisableCommunityTrap(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// Agent commands.
int32_t snmpCmdEnable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t snmpCmdDisable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t snmpCmdEnableAuthTrap(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t snmpCmdDisableAuthTrap(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t snmpCmdSetLocal(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdSetEngineId(cmdContextT *context, const utlCmdRecordT *record);
int32_t snmpCmdPurge(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
