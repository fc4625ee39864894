// ENABLE, DISABLE, ADD and DELETE IP HELPER.
#include "ipg.h"
#include "ipgcmd.h"
#include "ipghelpint.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_NO_SUCH_INTERFACE_f = 261;
constexpr uint32_t MSG_EXISTS_f = 264;
constexpr uint32_t MSG_NOT_FOUND_f = 266;
constexpr uint32_t MSG_DELETED_f = 272;
constexpr uint32_t MSG_NO_MORE_f = 273;
constexpr uint32_t MSG_ADDED_f = 275;
constexpr uint32_t MSG_ALREADY_ON_f = 283;
constexpr uint32_t MSG_ALREADY_OFF_f = 284;
constexpr uint32_t MSG_ENABLED_f = 287;
constexpr uint32_t MSG_DISABLED_f = 288;
constexpr uint32_t MSG_BAD_ADDRESS_f = 294;
constexpr const char *HELPER_f = "IP HELPER";
constexpr const char *ENTRY_f = "IP HELPER entry";

// The ports a PORT value names.
struct portListT {
    uint32_t count;
    uint32_t ports[IPG_HELPER_PORTS_MAX];
};
struct keywordPortsT {
    uint32_t code;
    portListT list;
};
constexpr keywordPortsT KEYWORD_PORTS_f[] = {
    {IPG_HELPER_PORT_NETBIOS, {2, {137, 138}}}, {IPG_HELPER_PORT_TFTP, {1, {69}}},
    {IPG_HELPER_PORT_DNS, {1, {53}}},           {IPG_HELPER_PORT_TIME, {1, {37}}},
    {IPG_HELPER_PORT_TACACS, {1, {49}}},
};

portListT portsOf_f(uint32_t value)
{
    for (const keywordPortsT &entry : KEYWORD_PORTS_f) {
        if (entry.code == value)
            return entry.list;
    }
    portListT single{};
    if (value >= 1 && value <= IPG_HELPER_PORT_MAX)
        single.ports[single.count++] = value;
    return single;
}

// INTERFACE, PORT and DESTINATION, each required, in that order.
bool required_f(const cmdContextT *context)
{
    if (!ipCmdGiven(IP_P_INTERFACE)) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, "INTERFACE");
        return false;
    }
    if (!ipCmdGiven(IP_P_UDPPORT)) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, "PORT");
        return false;
    }
    if (!ipCmdGiven(IP_P_ADDRESS)) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, "DESTINATION");
        return false;
    }
    return true;
}

// A destination the helper may send to: a unicast address outside the
// arrival interface's own subnet.
bool destinationValid_f(const cmdContextT *context, const ipLogIntT *logInt, uint32_t destination)
{
    const bool onSubnet = logInt->address != 0 && (destination & logInt->mask) == (logInt->address & logInt->mask);
    if (destination == 0 || destination == IP_ADDRESS_BROADCAST || onSubnet) {
        ipgCmdMsg(context, ERROR_f, MSG_BAD_ADDRESS_f, destination, 0u);
        return false;
    }
    return true;
}

// Undoes the destination just added when its port's registration could
// not be opened, with the port and interface records it left empty.
void addUndo_f(ipgHelperIntT *helperInt, ipgHelperPortT *helperPort, ipgHelperDestT *dest)
{
    ipgHelperDestRemove(dest);
    if (ipgHelperNext<ipgHelperDestT>(&helperPort->destinations, nullptr) == nullptr)
        ipgHelperPortRemove(helperPort);
    if (ipgHelperNext<ipgHelperPortT>(&helperInt->ports, nullptr) == nullptr)
        ipgHelperIntRemove(helperInt);
}

}  // namespace

int32_t ipgHelperCmdEnable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (ipgHelper_g.state == IPG_HELPER_ENABLED) {
        ipgCmdMsg(context, ERROR_f, MSG_ALREADY_ON_f, HELPER_f);
        return 0;
    }
    ipgHelperStart(context);
    ipgHelper_g.state = IPG_HELPER_ENABLED;
    ipgCmdMsg(context, INFO_f, MSG_ENABLED_f, HELPER_f);
    return 1;
}

int32_t ipgHelperCmdDisable(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (ipgHelper_g.state != IPG_HELPER_ENABLED) {
        ipgCmdMsg(context, ERROR_f, MSG_ALREADY_OFF_f, HELPER_f);
        return 0;
    }
    ipgHelperStop();
    ipgHelper_g.state = IPG_HELPER_DISABLED;
    ipgCmdMsg(context, INFO_f, MSG_DISABLED_f, HELPER_f);
    return 1;
}

int32_t ipgHelperCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0 || !required_f(context))
        return 0;
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(ipCmd_g.ifId, ipCmd_g.logNumber, &logInt) == 0 || logInt == nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_SUCH_INTERFACE_f);
        return 0;
    }
    const uint32_t destination = ipCmd_g.address;
    if (!destinationValid_f(context, logInt, destination))
        return 0;
    const portListT list = portsOf_f(ipCmd_g.udpPort);
    ipgHelperIntT *helperInt = ipgHelperIntGet(ipCmd_g.ifId, ipCmd_g.logNumber);
    for (uint32_t i = 0; i < list.count; ++i) {
        ipgHelperPortT *helperPort = ipgHelperPortGet(helperInt, list.ports[i]);
        if (ipgHelperDestFind(helperPort, destination) != nullptr) {
            ipgCmdMsg(context, ERROR_f, MSG_EXISTS_f, "Specified destination");
            return 0;
        }
        ipgHelperDestT *dest = ipgHelperDestAdd(helperPort, destination);
        if (ipgHelper_g.state == IPG_HELPER_ENABLED &&
            ipgHelperPortRegister(helperPort->port, IPG_HELPER_OPEN) == 0) {
            addUndo_f(helperInt, helperPort, dest);
            ipgCmdMsg(context, ERROR_f, MSG_NO_MORE_f, "UDP ports");
            return 0;
        }
    }
    ipgCmdMsg(context, INFO_f, MSG_ADDED_f, ENTRY_f);
    return 1;
}

int32_t ipgHelperCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0 || !required_f(context))
        return 0;
    if (ipCmd_g.ifId == IP_CMD_NO_INTERFACE) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_SUCH_INTERFACE_f);
        return 0;
    }
    const uint32_t destination = ipCmd_g.address;
    if (destination == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_BAD_ADDRESS_f, destination, 0u);
        return 0;
    }
    ipgHelperIntT *helperInt = ipgHelperIntFind(ipCmd_g.ifId, ipCmd_g.logNumber);
    if (helperInt == nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, "IP HELPER entry interface");
        return 0;
    }
    const portListT list = portsOf_f(ipCmd_g.udpPort);
    for (uint32_t i = 0; i < list.count; ++i) {
        ipgHelperPortT *helperPort = ipgHelperPortFind(helperInt, list.ports[i]);
        if (helperPort == nullptr) {
            ipgCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, "IP HELPER entry port");
            return 0;
        }
        ipgHelperDestT *dest = ipgHelperDestFind(helperPort, destination);
        if (dest == nullptr) {
            ipgCmdMsg(context, ERROR_f, MSG_NOT_FOUND_f, "IP HELPER entry destination");
            return 0;
        }
        ipgHelperDestRemove(dest);
        if (ipgHelperNext<ipgHelperDestT>(&helperPort->destinations, nullptr) != nullptr)
            continue;
        ipgHelperPortRegister(helperPort->port, IPG_HELPER_RELEASE);
        ipgHelperPortRemove(helperPort);
        if (ipgHelperNext<ipgHelperPortT>(&helperInt->ports, nullptr) == nullptr) {
            ipgHelperIntRemove(helperInt);
            break;
        }
    }
    ipgCmdMsg(context, INFO_f, MSG_DELETED_f, ENTRY_f);
    return 1;
}
