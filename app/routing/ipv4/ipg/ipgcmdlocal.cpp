// ADD, SET and DELETE IP LOCAL: the local interfaces local1..local15 (host
// addresses on the local pseudo interface, each with its host route and its
// entry in the switch) and the default local interface, logical interface 0,
// which borrows the address of another interface.
#include "ip.h"
#include "ipg.h"
#include "ipgaddrc.h"
#include "ipgcmd.h"
#include "ipgcmdint.h"
#include "ipgfilt.h"
#include "ipgflow.h"
#include "ipgip.h"
#include "ipgipint.h"
#include "ipglower.h"
#include "ipgroute.h"
#include "swi.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_PARAMETERS_MISSING_f = 7;
constexpr uint32_t MSG_LOCAL_ABSENT_f = 104;
constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_ALREADY_ATTACHED_f = 263;
constexpr uint32_t MSG_NO_MORE_f = 273;
constexpr uint32_t MSG_ADDRESS_TAKEN_f = 285;
constexpr uint32_t MSG_INVALID_ADDRESS_f = 294;
constexpr uint32_t MSG_NOT_DEFAULT_ADDRESS_f = 315;
constexpr uint32_t MSG_NO_SUCH_LOCAL_f = 406;
constexpr uint32_t MSG_LOCAL_IN_USE_f = 407;
constexpr uint32_t MSG_DEFAULT_NEEDS_ADDRESS_f = 427;
constexpr uint32_t ERROR_f = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t INFO_f = UTL_MSG_SEVERITY_INFO;
constexpr uint32_t HOST_MASK_f = 0xFFFFFFFF;
// Multicast, reserved and broadcast addresses start here.
constexpr uint32_t NOT_HOST_FIRST_f = 0xE0000000;

bool anyFilterGiven_f()
{
    return ipCmdGiven(IP_P_FILTER) || ipCmdGiven(IP_P_POLICYFILTER) || ipCmdGiven(IP_P_PRIORITYFILTER);
}

// The logical interface other than self that has the address, or nullptr.
ipLogIntT *addressHolder_f(uint32_t address, const ipLogIntT *self)
{
    for (ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next) {
        if (logInt != self && logInt->address == address)
            return logInt;
    }
    return nullptr;
}

uint32_t ownedElsewhere_f(ipLogIntT *logInt, uintptr_t address, uintptr_t)
{
    return logInt->address == address && logInt->ipInt != nullptr && logInt->ipInt->index != IP_INT_LOCAL_INDEX
               ? 1
               : 0;
}

// A local interface holds one host's address: not 0.0.0.0, and no
// multicast, reserved or broadcast address, which its host route would
// take from the protocols that use them. False after message 294.
bool hostAddressValid_f(const cmdContextT *context, uint32_t address)
{
    if (address != 0 && address < NOT_HOST_FIRST_f)
        return true;
    ipgCmdMsg(context, ERROR_f, MSG_INVALID_ADDRESS_f, address, 0);
    return false;
}

void cachesClear_f()
{
    ipRouteCacheClear();
    ipAddressCacheFlush();
}

// The host route of a local interface's address and its routing interface
// in the switch, each made once.
void hostEntryAdd_f(ipLogIntT *logInt)
{
    ipIntT *ipInt = logInt->ipInt;
    if (ipRouteFind(logInt->address, HOST_MASK_f, 0, IP_INT_LOCAL_INDEX, logInt->number, IP_PROTO_INTERFACE, 0) ==
        nullptr)
        ipRouteAdd(logInt->address, HOST_MASK_f, 0, 1, IP_METRIC_NONE, IP_INT_LOCAL_INDEX, logInt->number,
                   IP_PROTO_INTERFACE, 0, 0xFFFFFFFF, 0, IP_ROUTE_DIRECT, 0, 0, 0);
    const ipgSwitchOpsT *sw = ipgSwitchOps();
    if (logInt->hwInstalled != 0 || sw->intfAdd == nullptr)
        return;
    uint32_t handle = ipInt->hwHandle == IP_INT_HW_NONE ? 0 : ipInt->hwHandle;
    if (sw->intfAdd(switchGetMacAddress(), 0, logInt->address, HOST_MASK_f, &handle) != 0)
        return;
    ipInt->hwHandle = handle;
    logInt->hwInstalled = 1;
    ++ipgIp_g.hwInterfaces;
}

void hostEntryRemove_f(ipLogIntT *logInt)
{
    ipRouteT *route = ipRouteFind(logInt->address, HOST_MASK_f, 0, IP_INT_LOCAL_INDEX, logInt->number,
                                  IP_PROTO_INTERFACE, 0);
    if (route != nullptr)
        ipRouteDelete(route);
    if (logInt->hwInstalled == 0)
        return;
    const ipgSwitchOpsT *sw = ipgSwitchOps();
    if (sw->intfDelete != nullptr)
        sw->intfDelete(logInt->ipInt->hwHandle, logInt->address, HOST_MASK_f);
    logInt->hwInstalled = 0;
    if (ipgIp_g.hwInterfaces > 0)
        --ipgIp_g.hwInterfaces;
}

// The user may configure and LOCAL has a value; false after the message.
bool localNamed_f(cmdContextT *context)
{
    if (userSecurityOfficerCheck(context) == 0)
        return false;
    if (!ipCmdValued(IP_P_LOCAL)) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, "LOCAL");
        return false;
    }
    return true;
}

int32_t defaultSet_f(cmdContextT *context)
{
    ipLogIntT *local = ipLocalLogIntGet();
    const bool addressGiven = ipCmdGiven(IP_P_ADDRESS);
    const uint32_t address = ipCmd_g.address;
    const ipLogIntT *owner = nullptr;
    if (addressGiven && address != 0) {
        owner = ipLogIntFind(ownedElsewhere_f, address, 0);
        if (owner == nullptr) {
            ipgCmdMsg(context, ERROR_f, MSG_NOT_DEFAULT_ADDRESS_f, address, 0);
            return 0;
        }
    }
    if ((addressGiven && address == 0 && anyFilterGiven_f()) || (!addressGiven && local->address == 0)) {
        ipgCmdMsg(context, ERROR_f, MSG_DEFAULT_NEEDS_ADDRESS_f);
        return 0;
    }
    if (ipCmdGiven(IP_P_FILTER))
        local->filter = static_cast<uint16_t>(ipCmd_g.filter);
    if (ipCmdGiven(IP_P_POLICYFILTER))
        local->policyFilter = ipCmd_g.policyFilter;
    if (ipCmdGiven(IP_P_PRIORITYFILTER))
        local->priorityFilter = ipCmd_g.priorityFilter;
    if (owner != nullptr) {
        // The record keeps the local pseudo interface as its IP interface:
        // the owner may be deleted while the default still names it.
        local->address = owner->address;
        local->referencedNumber = owner->number;
    } else if (addressGiven) {
        local->address = 0;
        local->referencedNumber = 0;
        local->setting = 0;
        local->filter = IP_FILTER_NONE;
        local->policyFilter = IP_FILTER_NONE;
        local->priorityFilter = IP_FILTER_NONE;
    }
    ipFilterUseUpdate();
    ipFlowFlushByLogInt(local);
    cachesClear_f();
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

int32_t numberedSet_f(cmdContextT *context, ipLogIntT *logInt)
{
    const bool addressGiven = ipCmdGiven(IP_P_ADDRESS);
    const uint32_t address = addressGiven ? ipCmd_g.address : logInt->address;
    if (addressGiven && !hostAddressValid_f(context, address))
        return 0;
    if (addressGiven && addressHolder_f(address, logInt) != nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_ADDRESS_TAKEN_f, address, 0);
        return 0;
    }
    const bool moves = address != logInt->address;
    if (moves)
        hostEntryRemove_f(logInt);
    ipIntConfigT config;
    ipLogIntConfigGet(logInt->ipInt, &config, logInt);
    config.address = address;
    ipgCmdFiltersApply(&config);
    ipLogIntModify(logInt, &config);
    if (moves)
        hostEntryAdd_f(logInt);
    cachesClear_f();
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

}  // namespace

int32_t ipLocalIntCmdAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (!localNamed_f(context))
        return 0;
    const uint32_t number = ipCmd_g.number;
    if (ipLocalIntExists(number) != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_ALREADY_ATTACHED_f);
        return 0;
    }
    if (!ipCmdValued(IP_P_ADDRESS)) {
        ipgCmdMsg(context, ERROR_f, MSG_MUST_SPECIFY_f, "IPADDRESS");
        return 0;
    }
    const uint32_t address = ipCmd_g.address;
    if (!hostAddressValid_f(context, address))
        return 0;
    if (!ipgCmdFiltersValid(context))
        return 0;
    if (addressHolder_f(address, nullptr) != nullptr) {
        ipgCmdMsg(context, ERROR_f, MSG_ADDRESS_TAKEN_f, address, 0);
        return 0;
    }
    ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, number);
    config.address = address;
    config.mask = HOST_MASK_f;
    ipgCmdFiltersApply(&config);
    ipLogIntT *logInt = nullptr;
    const uint32_t added = ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &logInt);
    if (logInt == nullptr || (added != IP_ADD_STARTED && added != IP_ADD_NOT_ENABLED)) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_MORE_f, "local interfaces");
        return 0;
    }
    logInt->mibIfIndex = ipgIp_g.localZero.mibIfIndex;
    logInt->referencedNumber = 0;
    logInt->setting = 0;
    hostEntryAdd_f(logInt);
    ipFilterUseUpdate();
    cachesClear_f();
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}

int32_t ipLocalIntCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!ipCmdGiven(IP_P_ADDRESS) && !anyFilterGiven_f()) {
        ipgCmdMsg(context, ERROR_f, MSG_PARAMETERS_MISSING_f);
        return 0;
    }
    ipLogIntT *logInt = nullptr;
    const bool numbered = ipCmdValued(IP_P_LOCAL) && ipCmd_g.number != IP_CMD_LOCAL_DEFAULT;
    if (numbered && ipLocalIntGet(ipCmd_g.number, &logInt) == 0) {
        ipgCmdMsg(context, ERROR_f, MSG_NO_SUCH_LOCAL_f);
        return 0;
    }
    if (!ipgCmdFiltersValid(context))
        return 0;
    return numbered ? numberedSet_f(context, logInt) : defaultSet_f(context);
}

int32_t ipLocalIntCmdDelete(cmdContextT *context, const utlCmdRecordT *)
{
    if (!localNamed_f(context))
        return 0;
    const uint32_t number = ipCmd_g.number;
    ipLogIntT *logInt = nullptr;
    if (ipLocalIntGet(number, &logInt) == 0) {
        ipgCmdMsg(context, INFO_f, MSG_LOCAL_ABSENT_f, number);
        return 1;
    }
    if (ipLocalIntIsInUse(number) != 0) {
        ipgCmdMsg(context, ERROR_f, MSG_LOCAL_IN_USE_f);
        return 0;
    }
    ipLogIntDelete(logInt);
    cachesClear_f();
    ipgCmdMsg(context, INFO_f, MSG_SUCCESS_f);
    return 1;
}
