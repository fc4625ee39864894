// ADD, SET and DELETE IP RIP: the RIP neighbour records the operator
// configures, checked in a fixed order so that a refused command changes
// nothing and prints one message.
#include <cstring>

#include "ip.h"
#include "ipg.h"
#include "ipgcmd.h"
#include "ipgripcmd.h"
#include "ipgripint.h"
#include "ipgutl.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_NO_INTERFACE_f = 261;
constexpr uint32_t MSG_EXISTS_f = 264;
constexpr uint32_t MSG_NOT_FOUND_f = 266;
constexpr uint32_t MSG_DELETED_f = 272;
constexpr uint32_t MSG_ADDED_f = 275;
constexpr uint32_t MSG_UPDATED_f = 282;
constexpr uint32_t MSG_NOT_ATTACHED_f = 286;
constexpr uint32_t MSG_BAD_ADDRESS_f = 294;
constexpr uint32_t MSG_OWN_INTERFACE_f = 335;
constexpr uint32_t MSG_PASSWORD_CUT_f = 337;

constexpr const char *NEIGHBOUR_f = IP_RIP_TEXT_NEIGHBOUR;
constexpr const char *NEED_INTERFACE_f = IP_RIP_TEXT_INTERFACE;
constexpr const char *NEED_SEND_FOR_NEXTHOP_f = "SEND=RIP2/COMP if NEXTHOP specified";
constexpr const char *NEED_SEND_OR_RECEIVE_f = "SEND or RECEIVE to be not NONE";
constexpr const char *NEED_ADDRESS_FOR_NEXTHOP_f = "IP Address if NEXTHOP specified";
constexpr const char *NEED_SEND_FOR_AUTH_f = "SEND other than RIP1 if AUTH is NOT NONE";
constexpr const char *NEED_AUTH_FOR_PASSWORD_f = "non-zero AUTH if password is given";
constexpr const char *NEED_PASSWORD_FOR_AUTH_f = "password if AUTH is not NONE";

// The settings a command leaves a neighbour with: the given values over
// the current ones (or the defaults for a new neighbour).
struct settingsT {
    uint32_t address;
    uint32_t nextHop;
    uint32_t send;
    uint32_t receive;
    uint32_t auth;
    const char *password;  // the first 16 characters
};

uint32_t logNumber_f() { return ipRipCmd_g.logNumber == IP_CMD_NO_INTERFACE ? 0 : ipRipCmd_g.logNumber; }

// INTERFACE given with a value; 0 after the message.
uint32_t interfaceGiven_f(const cmdContextT *context)
{
    if (!ipRipCmdValued(IP_RIP_P_INTERFACE)) {
        ipRipCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, NEED_INTERFACE_f);
        return 0;
    }
    return 1;
}

// The logical interface INTERFACE names, or nullptr.
ipLogIntT *logInt_f()
{
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(ipRipCmd_g.ifId, logNumber_f(), &logInt) == 0 || logInt == nullptr ||
        logInt->ipInt == nullptr || logInt->ipInt->index == IP_INT_LOCAL_INDEX)
        return nullptr;
    return logInt;
}

// A host address of its natural network: not all ones, not the network
// and not the broadcast address.
bool hostAddress_f(uint32_t address)
{
    const uint32_t host = ~ipAddressNaturalMask(address);
    return address != 0xFFFFFFFF && (address & host) != 0 && (address & host) != host;
}

// PASSWORD over 16 characters: the warning; the first 16 are kept.
void passwordWarn_f(const cmdContextT *context)
{
    if (ipRipCmdValued(IP_RIP_P_PASSWORD) && ipRipCmd_g.passwordLength > IP_RIP_PASSWORD_MAX)
        ipRipCmdMsg(context, UTL_MSG_SEVERITY_WARNING, MSG_PASSWORD_CUT_f, IP_RIP_PASSWORD_MAX);
}

// The address, mode and authentication tests of ADD and SET on the
// settings the neighbour would have; 0 after the message.
uint32_t settingsCheck_f(const cmdContextT *context, const settingsT &s, bool addressGiven)
{
    if (addressGiven && s.address != 0 && !hostAddress_f(s.address)) {
        ipRipCmdMsg(context, ERROR_f, MSG_BAD_ADDRESS_f, s.address, 0u);
        return 0;
    }
    if (s.send == IP_RIP_SEND_NONE || s.send == IP_RIP_SEND_RIP1) {
        if (s.nextHop != 0) {
            ipRipCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, NEED_SEND_FOR_NEXTHOP_f);
            return 0;
        }
        if (s.send == IP_RIP_SEND_NONE && s.receive == IP_RIP_RECEIVE_NONE) {
            ipRipCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, NEED_SEND_OR_RECEIVE_f);
            return 0;
        }
    } else if (s.nextHop != 0) {
        if (s.address == 0) {
            ipRipCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, NEED_ADDRESS_FOR_NEXTHOP_f);
            return 0;
        }
        if (!hostAddress_f(s.nextHop)) {
            ipRipCmdMsg(context, ERROR_f, MSG_BAD_ADDRESS_f, s.nextHop, 0u);
            return 0;
        }
    }
    if (s.auth != IP_RIP_AUTH_NONE && s.send == IP_RIP_SEND_RIP1) {
        ipRipCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, NEED_SEND_FOR_AUTH_f);
        return 0;
    }
    if (s.auth == IP_RIP_AUTH_NONE && s.password[0] != '\0') {
        ipRipCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, NEED_AUTH_FOR_PASSWORD_f);
        return 0;
    }
    if (s.auth != IP_RIP_AUTH_NONE && s.password[0] == '\0') {
        ipRipCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, NEED_PASSWORD_FOR_AUTH_f);
        return 0;
    }
    return 1;
}

// A neighbour address that is one of the router's own; 0 after the message.
uint32_t notOwnAddress_f(const cmdContextT *context, uint32_t address)
{
    if (address != 0 && ipAddressIsOwn(address) != 0) {
        ipRipCmdMsg(context, ERROR_f, MSG_OWN_INTERFACE_f);
        return 0;
    }
    return 1;
}

void passwordSet_f(ipRipNeighbourT *neighbour, const char *password)
{
    std::memset(neighbour->password, 0, sizeof neighbour->password);
    std::memcpy(neighbour->password, password, strnlen(password, IP_RIP_PASSWORD_MAX));
}

uint8_t byte_f(uint32_t value) { return static_cast<uint8_t>(value); }

}  // namespace

int32_t ipRipAddCommand(cmdContextT *context, const utlCmdRecordT *)
{
    const ipRipCmdParamsT &p = ipRipCmd_g;
    if (interfaceGiven_f(context) == 0)
        return 0;
    if (logInt_f() == nullptr) {
        ipRipCmdMsg(context, ERROR_f, MSG_NOT_ATTACHED_f);
        return 0;
    }
    passwordWarn_f(context);
    const settingsT s{
        ipRipCmdValued(IP_RIP_P_IPADDRESS) ? p.address : 0,
        ipRipCmdValued(IP_RIP_P_NEXTHOP) ? p.nextHop : 0,
        ipRipCmdValued(IP_RIP_P_SEND) ? p.send : IP_RIP_SEND_RIP1,
        ipRipCmdValued(IP_RIP_P_RECEIVE) ? p.receive : IP_RIP_RECEIVE_BOTH,
        ipRipCmdValued(IP_RIP_P_AUTHENTICATION) ? p.auth : IP_RIP_AUTH_NONE,
        ipRipCmdValued(IP_RIP_P_PASSWORD) ? p.password : "",
    };
    if (settingsCheck_f(context, s, true) == 0 || notOwnAddress_f(context, s.address) == 0)
        return 0;
    const uint32_t number = logNumber_f();
    if (ipRipNeighbourFind(p.ifId, number, s.address) != nullptr) {
        ipRipCmdMsg(context, ERROR_f, MSG_EXISTS_f, NEIGHBOUR_f);
        return 0;
    }
    ipRipNeighbourT *neighbour = ipRipNeighbourCreate(p.ifId, number, s.address);
    if (neighbour == nullptr)
        return 0;
    neighbour->nextHop = s.nextHop;
    neighbour->sendMode = byte_f(s.send);
    neighbour->receiveMode = byte_f(s.receive);
    neighbour->authentication = byte_f(s.auth);
    passwordSet_f(neighbour, s.auth == IP_RIP_AUTH_NONE ? "" : s.password);
    if (ipRipCmdValued(IP_RIP_P_DEMAND))
        neighbour->demand = byte_f(p.demand);
    if (ipRipCmdValued(IP_RIP_P_STATICEXPORT))
        neighbour->staticExport = p.staticExport;
    if (ipRipCmdValued(IP_RIP_P_POISONREVERSE))
        neighbour->poisonReverse = p.poison;
    ipRipNeighbourAdd(neighbour);
    if (ipIsEnabled() != 0) {
        ipRipStateCheck();
        ipRipNeighbourUpdateStart(neighbour);
        // A demand circuit asks for the peer's table too.
        if (neighbour->demand != 0)
            ipRipDemandSet(neighbour, 1);
    }
    ipRipCmdMsg(context, INFO_f, MSG_ADDED_f, NEIGHBOUR_f);
    return 1;
}

int32_t ipRipSetCommand(cmdContextT *context, const utlCmdRecordT *)
{
    const ipRipCmdParamsT &p = ipRipCmd_g;
    if (interfaceGiven_f(context) == 0)
        return 0;
    if (logInt_f() == nullptr) {
        ipRipCmdMsg(context, ERROR_f, MSG_NO_INTERFACE_f);
        return 0;
    }
    const uint32_t number = logNumber_f();
    const uint32_t address = ipRipCmdValued(IP_RIP_P_IPADDRESS) ? p.address : 0;
    ipRipNeighbourT *neighbour = ipRipNeighbourFind(p.ifId, number, address);
    if (neighbour == nullptr) {
        ipRipCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, NEIGHBOUR_f);
        return 0;
    }
    passwordWarn_f(context);
    const bool newAddress = ipRipCmdValued(IP_RIP_P_NEWIPADDRESS);
    const uint32_t auth = ipRipCmdValued(IP_RIP_P_AUTHENTICATION) ? p.auth : neighbour->authentication;
    const char *password = ipRipCmdValued(IP_RIP_P_PASSWORD) ? p.password
                           : auth == IP_RIP_AUTH_NONE         ? ""
                                                              : neighbour->password;
    const settingsT s{
        newAddress ? p.newAddress : neighbour->address,
        ipRipCmdValued(IP_RIP_P_NEXTHOP) ? p.nextHop : neighbour->nextHop,
        ipRipCmdValued(IP_RIP_P_SEND) ? p.send : neighbour->sendMode,
        ipRipCmdValued(IP_RIP_P_RECEIVE) ? p.receive : neighbour->receiveMode,
        auth,
        password,
    };
    if (settingsCheck_f(context, s, newAddress) == 0)
        return 0;
    // A new address must not be the router's own nor that of another
    // neighbour on the interface: two records would then answer for one peer.
    if (newAddress && s.address != neighbour->address) {
        if (notOwnAddress_f(context, s.address) == 0)
            return 0;
        if (ipRipNeighbourFind(p.ifId, number, s.address) != nullptr) {
            ipRipCmdMsg(context, ERROR_f, MSG_EXISTS_f, NEIGHBOUR_f);
            return 0;
        }
    }
    neighbour->address = s.address;
    neighbour->nextHop = s.nextHop;
    neighbour->sendMode = byte_f(s.send);
    neighbour->receiveMode = byte_f(s.receive);
    neighbour->authentication = byte_f(s.auth);
    if (password != neighbour->password)
        passwordSet_f(neighbour, password);
    if (ipRipCmdValued(IP_RIP_P_DEMAND))
        ipRipDemandSet(neighbour, byte_f(p.demand));
    if (ipRipCmdValued(IP_RIP_P_POISONREVERSE))
        neighbour->poisonReverse = p.poison;
    if (ipRipCmdValued(IP_RIP_P_STATICEXPORT)) {
        neighbour->staticExport = p.staticExport;
        ipRipTriggerUpdate();
    }
    ipRipCmdMsg(context, INFO_f, MSG_UPDATED_f, NEIGHBOUR_f);
    return 1;
}

int32_t ipRipDeleteCommand(cmdContextT *context, const utlCmdRecordT *)
{
    const ipRipCmdParamsT &p = ipRipCmd_g;
    if (interfaceGiven_f(context) == 0)
        return 0;
    const uint32_t address = ipRipCmdValued(IP_RIP_P_IPADDRESS) ? p.address : 0;
    ipRipNeighbourT *neighbour = ipRipNeighbourFind(p.ifId, logNumber_f(), address);
    if (neighbour == nullptr) {
        ipRipCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, NEIGHBOUR_f);
        return 0;
    }
    ipRipNeighbourRemove(neighbour);
    ipRipStateCheck();
    ipRipCmdMsg(context, INFO_f, MSG_DELETED_f, NEIGHBOUR_f);
    return 1;
}
