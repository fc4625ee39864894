// The IGMPSNOOPING commands: ENABLE and DISABLE, SET FASTLEAVE and
// ROUTERMODE, ADD and DELETE ROUTERADDRESS, SHOW with COUNTERS,
// ROUTERADDRESS and VLAN; their parameter block and checks.
#include <cstring>
#include <strings.h>

#include "cmd.h"
#include "ipg.h"
#include "ipgcmd.h"
#include "ipgigmpsnoopcmd.h"
#include "ipgigmpsnoopint.h"
#include "ipgip.h"
#include "swiprim.h"
#include "utlmsg.h"
#include "utlval.h"
#include "vlan.h"

namespace {

using namespace utlCmdRow;

enum snoopParamT : uint8_t {
    P_SNOOPING,
    P_FASTLEAVE,
    P_INTERFACE,
    P_ROUTERMODE,
    P_ROUTERADDRESS,
    P_COUNTERS,
    P_VLAN,
    P_COUNT,
};

constexpr uint32_t MSG_MUST_SPECIFY_f = 257;
constexpr uint32_t MSG_INTERNAL_f = 271;
constexpr uint32_t MSG_DELETED_f = 272;
constexpr uint32_t MSG_ADDED_f = 275;
constexpr uint32_t MSG_UPDATED_f = 282;
constexpr uint32_t MSG_DISABLED_f = 56;
constexpr uint32_t MSG_ENABLED_f = 57;
constexpr uint32_t MSG_TOO_LOW_f = 16;
constexpr uint32_t MSG_TOO_HIGH_f = 17;
constexpr uint32_t MSG_MODE_NOT_IP_f = 398;
constexpr uint32_t MSG_FAST_LEAVE_VLAN_f = 419;
constexpr uint32_t MSG_FAST_LEAVE_ALL_f = 420;
constexpr uint32_t VLAN_MSG_TOO_LONG_f = 256;
constexpr uint32_t VLAN_MSG_NO_VLAN_f = 262;
constexpr uint32_t VLAN_NAME_MAX_f = 32;
constexpr uint32_t VLAN_ALL_f = 0xFFFFFFFF;
constexpr uint32_t ADDRESSES_MAX_f = 256;

struct snoopParamsT {
    uint8_t present[P_COUNT];
    uint32_t fastLeave;
    uint32_t vid;          // INTERFACE or VLAN; VLAN_ALL_f for VLAN=ALL
    uint32_t routerMode;
    uint32_t addressCount;
    uint32_t addresses[ADDRESSES_MAX_f];
};
snoopParamsT own_f{};

snoopParamsT *params_f(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

void vlanMsg_f(const cmdContextT *context, uint32_t number, const char *argument = nullptr)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, VLAN_MODULE_ID, number), argument);
}

int32_t store_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param, utlCmdItemT *item,
                const void *value, uint32_t size)
{
    return record->store(context, param, 1, value, size, item->op);
}

// VLAN={vid|name|ALL}: a VID between 1 and the switch's highest, or the name
// of an existing VLAN.
int32_t vlanParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param, utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    const utlTokenT &token = item->value;
    uint32_t vid = VLAN_ALL_f;
    if (utlCmdTokenMatches(&token, "\003ALL", 1))
        return store_f(context, record, param, item, &vid, sizeof vid);
    bool digits = token.length > 0;
    for (uint32_t n = 0; n < token.length; ++n)
        digits = digits && token.strPt[n] >= '0' && token.strPt[n] <= '9';
    if (digits) {
        uint64_t number = 0;
        for (uint32_t n = 0; n < token.length && number <= 0xFFFFFFFF; ++n)
            number = number * 10 + static_cast<uint32_t>(token.strPt[n] - '0');
        const uint32_t highest = switchVlanGetHighestVlanId();
        if (number < 1 || number > highest) {
            const bool low = number < 1;
            ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, low ? MSG_TOO_LOW_f : MSG_TOO_HIGH_f, param->keyword + 1,
                      low ? 1U : highest);
            return 0;
        }
        vid = static_cast<uint32_t>(number);
        return store_f(context, record, param, item, &vid, sizeof vid);
    }
    if (token.length > VLAN_NAME_MAX_f) {
        vlanMsg_f(context, VLAN_MSG_TOO_LONG_f, param->keyword + 1);
        return 0;
    }
    char name[VLAN_NAME_MAX_f + 1] = {};
    std::memcpy(name, token.strPt, token.length);
    vid = vlanGetVidByName(name);
    if (vid == 0 || vlanGetVlanPt(vid) == nullptr) {
        vlanMsg_f(context, VLAN_MSG_NO_VLAN_f);
        return 0;
    }
    return store_f(context, record, param, item, &vid, sizeof vid);
}

// INTERFACE=vlanN: the interface of an existing VLAN.
int32_t interfaceParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                         utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    const utlTokenT &token = item->value;
    constexpr uint32_t PREFIX = 4;
    uint32_t vid = 0;
    bool valid = token.length > PREFIX && token.length <= PREFIX + 4 && strncasecmp(token.strPt, "vlan", PREFIX) == 0;
    for (uint32_t n = PREFIX; valid && n < token.length; ++n) {
        valid = token.strPt[n] >= '0' && token.strPt[n] <= '9';
        vid = vid * 10 + static_cast<uint32_t>(token.strPt[n] - '0');
    }
    if (!valid || vid >= VLAN_VID_LIMIT || vlanGetVlanPt(vid) == nullptr) {
        vlanMsg_f(context, VLAN_MSG_NO_VLAN_f);
        return 0;
    }
    return store_f(context, record, param, item, &vid, sizeof vid);
}

// ROUTERADDRESS=a,b,...: each a dotted address of 224.0.0.0/24.
int32_t addressesParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                         utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    snoopParamsT *params = params_f(context);
    const utlTokenT &token = item->value;
    uint32_t count = 0;
    uint32_t addresses[ADDRESSES_MAX_f];
    for (uint32_t start = 0; start <= token.length;) {
        uint32_t end = start;
        while (end < token.length && token.strPt[end] != ',')
            ++end;
        const utlTokenT part{token.strPt + start, end - start};
        uint32_t address = 0;
        if (count == ADDRESSES_MAX_f || utlCmdIpAddrGet(&part, &address) == 0 ||
            igmpIsLinkLocal(address) == 0) {
            ipgCmdBadAddressMsg(context, param, item);
            return 0;
        }
        addresses[count++] = address;
        start = end + 1;
    }
    const int32_t stored = record->store(context, param, 1, nullptr, 0, item->op);
    if (stored != 0) {
        std::memcpy(params->addresses, addresses, count * sizeof addresses[0]);
        params->addressCount = count;
    }
    return stored;
}

int32_t paramsInit_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = IP_MODULE_ID;
    snoopParamsT *params = params_f(context);
    *params = snoopParamsT{};
    return 1;
}

int32_t paramsItem_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                     uint32_t size, uint32_t)
{
    snoopParamsT *params = params_f(context);
    const uint32_t id = param->id;
    if (id >= P_COUNT)
        return 1;
    if (ipgCmdItemOnce(context, param, &params->present[id]) == 0)
        return 0;
    if (present == 0 || value == nullptr)
        return 1;
    const uint32_t word = ipgCmdValueWord(value, size);
    switch (id) {
    case P_FASTLEAVE: params->fastLeave = word; return 1;
    case P_ROUTERMODE: params->routerMode = word; return 1;
    case P_VLAN:
    case P_INTERFACE: params->vid = word; return 1;
    default: return 1;
    }
}

constexpr utlKeywordT onOff_f[] = {
    {"\002ON", EXACT, 0, 1},  {"\003YES", EXACT, 0, 1}, {"\004TRUE", EXACT, 0, 1},
    {"\003OFF", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0},  {"\005FALSE", EXACT, 0, 0},
    {nullptr, 0, 0, 0},
};
constexpr utlKeywordT modes_f[] = {
    {"\003ALL", EXACT, 0, IGMP_ROUTER_MODE_ALL},
    {"\007DEFAULT", EXACT, 0, IGMP_ROUTER_MODE_DEFAULT},
    {"\017MULTICASTROUTER", EXACT, 0, IGMP_ROUTER_MODE_MULTICASTROUTER},
    {"\004NONE", EXACT, 0, IGMP_ROUTER_MODE_NONE},
    {"\002IP", EXACT, 0, IGMP_ROUTER_MODE_IP},
    {nullptr, 0, 0, 0},
};

// The command's own keyword comes to the record as its first parameter.
constexpr utlCmdParamT SNOOPING_P{"\005IGMPSNOOPING", EXACT, 0, T_FLAG, P_SNOOPING, NO_VALUE, 0, 0, 0, "IGMP snooping",
                                  nullptr};
constexpr utlCmdParamT FASTLEAVE_P{"\001FASTLEAVE", EXACT, 0, T_KEYWORD, P_FASTLEAVE, REQUIRED, onOff_f, 0, 0,
                                   "Fast leave on or off", nullptr};
constexpr utlCmdParamT INTERFACE_P{"\003INTERFACE", EXACT, 0, T_CUSTOM, P_INTERFACE, REQUIRED, interfaceParse_f, 0,
                                   0, "The VLAN interface, vlanN", nullptr};
constexpr utlCmdParamT ROUTERMODE_P{"\007ROUTERMODE", EXACT, 0, T_KEYWORD, P_ROUTERMODE, REQUIRED, modes_f, 0, 0,
                                    "Which reserved addresses make router ports", nullptr};
constexpr utlCmdParamT ROUTERADDRESS_P{"\007ROUTERADDRESS", EXACT, 0, T_CUSTOM, P_ROUTERADDRESS, REQUIRED,
                                       addressesParse_f, 0, 0, "Reserved addresses 224.0.0.x, comma-separated",
                                       nullptr};
constexpr utlCmdParamT COUNTERS_P{"\003COUNTERS", EXACT, 0, T_FLAG, P_COUNTERS, NO_VALUE, 0, 0, 0,
                                  "Displays the snooping counters", nullptr};
constexpr utlCmdParamT ROUTERADDRESS_FLAG_P{"\007ROUTERADDRESS", EXACT, 0, T_FLAG, P_ROUTERADDRESS, NO_VALUE, 0, 0, 0,
                                            "Displays the router addresses", nullptr};
constexpr utlCmdParamT VLAN_P{"\004VLAN", EXACT, 0, T_CUSTOM, P_VLAN, REQUIRED, vlanParse_f, 0, 0,
                              "The VLAN by VID or name, or ALL", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT noParams_f[] = {SNOOPING_P, END_P};
constexpr utlCmdParamT setParams_f[] = {SNOOPING_P, FASTLEAVE_P, INTERFACE_P, ROUTERMODE_P, END_P};
constexpr utlCmdParamT addressParams_f[] = {SNOOPING_P, ROUTERADDRESS_P, END_P};
constexpr utlCmdParamT showParams_f[] = {SNOOPING_P, COUNTERS_P, ROUTERADDRESS_FLAG_P, VLAN_P, END_P};

void internal_f(const cmdContextT *context, uint32_t severity, const char *text)
{
    ipgCmdMsg(context, severity, MSG_INTERNAL_f, text);
}

int32_t enable_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (igmpSnoopEnabled() != 0) {
        internal_f(context, UTL_MSG_SEVERITY_INFO, "IGMP snooping already enabled");
        return 0;
    }
    if (igmpSnoopEnable() == 0) {
        internal_f(context, UTL_MSG_SEVERITY_ERROR, "IGMP Snooping was not enabled");
        return 0;
    }
    igmpTimerStart();
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_ENABLED_f, "IGMP snooping");
    return 1;
}

int32_t disable_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (igmpSnoopEnabled() == 0) {
        internal_f(context, UTL_MSG_SEVERITY_INFO, "IGMP snooping already disabled");
        return 0;
    }
    if (igmpSnoopDisable() == 0) {
        internal_f(context, UTL_MSG_SEVERITY_ERROR, "IGMP Snooping was not disabled");
        return 0;
    }
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_DISABLED_f, "IGMP snooping");
    return 1;
}

int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    const snoopParamsT *params = params_f(context);
    if (params->present[P_FASTLEAVE] == 0 && params->present[P_ROUTERMODE] == 0) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MUST_SPECIFY_f, "FASTLEAVE or ROUTERMODE");
        return 0;
    }
    if (params->present[P_FASTLEAVE] != 0) {
        const auto *keyword = reinterpret_cast<const uint8_t *>(params->fastLeave != 0 ? "\002ON" : "\003OFF");
        if (params->present[P_INTERFACE] != 0) {
            vlanGetVlanPt(params->vid)->igmpFastLeave = params->fastLeave;
            ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_FAST_LEAVE_VLAN_f, keyword, params->vid);
        } else {
            for (vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext)
                vlan->igmpFastLeave = params->fastLeave;
            ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_FAST_LEAVE_ALL_f, keyword);
        }
    }
    if (params->present[P_ROUTERMODE] != 0) {
        igmpSnoopRouterModeSet(params->routerMode);
        ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_UPDATED_f, "IGMPSnooping Routermode");
    }
    return 1;
}

int32_t addresses_f(cmdContextT *context, bool add)
{
    const snoopParamsT *params = params_f(context);
    if (igmpRouterMode_g != IGMP_ROUTER_MODE_IP) {
        ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MODE_NOT_IP_f);
        return 0;
    }
    for (uint32_t n = 0; n < params->addressCount; ++n) {
        const uint32_t address = params->addresses[n];
        igmpRouterAddress_g[address & 0xFF] = add ? address : 0;
    }
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, add ? MSG_ADDED_f : MSG_DELETED_f, "Multicast addresses");
    return 1;
}

int32_t add_f(cmdContextT *context, const utlCmdRecordT *) { return addresses_f(context, true); }
int32_t delete_f(cmdContextT *context, const utlCmdRecordT *) { return addresses_f(context, false); }

int32_t show_f(cmdContextT *context, const utlCmdRecordT *)
{
    const snoopParamsT *params = params_f(context);
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    const bool counters = params->present[P_COUNTERS] != 0;
    const bool addresses = params->present[P_ROUTERADDRESS] != 0;
    const vlanRecordT *vlan =
        params->present[P_VLAN] != 0 && params->vid != VLAN_ALL_f ? vlanGetVlanPt(params->vid) : nullptr;
    if (vlan == nullptr && counters)
        igmpSnoopCountersShow(out, nullptr);
    else if (vlan == nullptr && addresses)
        igmpSnoopRouterAddressShow(out);
    else if (vlan == nullptr)
        igmpSnoopShow(out, nullptr);
    else if (counters || addresses)
        igmpSnoopCountersShow(out, vlan);
    else
        igmpSnoopShow(out, vlan);
    return 1;
}

}  // namespace

#define SNOOP_RECORD(name, verb, params, post) \
    constexpr utlCmdRecordT name{verb, params, paramsInit_f, paramsItem_f, post, nullptr}

SNOOP_RECORD(ipgIgmpSnoopEnableRecord_g, "ENABLE IGMPSNOOPING", noParams_f, enable_f);
SNOOP_RECORD(ipgIgmpSnoopDisableRecord_g, "DISABLE IGMPSNOOPING", noParams_f, disable_f);
SNOOP_RECORD(ipgIgmpSnoopSetRecord_g, "SET IGMPSNOOPING", setParams_f, set_f);
SNOOP_RECORD(ipgIgmpSnoopAddRecord_g, "ADD IGMPSNOOPING", addressParams_f, add_f);
SNOOP_RECORD(ipgIgmpSnoopDeleteRecord_g, "DELETE IGMPSNOOPING", addressParams_f, delete_f);
SNOOP_RECORD(ipgIgmpSnoopShowRecord_g, "SHOW IGMPSNOOPING", showParams_f, show_f);

#undef SNOOP_RECORD
