// IGMP's and IGMP snooping's lines of the configuration script: what
// differs from the defaults, as the commands that restore it.
#include "ipgigmpint.h"
#include "ipgip.h"
#include "vlan.h"

namespace {

const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
const uint8_t *const K_IP_f = kw_f("\002IP");
const uint8_t *const K_IGMP_f = kw_f("\004IGMP");
const uint8_t *const K_IGMPSNOOPING_f = kw_f("\014IGMPSNOOPING");
const uint8_t *const K_DISABLE_f = kw_f("\007DISABLE");
const uint8_t *const K_ROUTERMODE_f = kw_f("\012ROUTERMODE");
const uint8_t *const K_ROUTERADDRESS_f = kw_f("\015ROUTERADDRESS");
const uint8_t *const K_INTERFACE_f = kw_f("\011INTERFACE");
const uint8_t *const K_QUERYTIMEOUT_f = kw_f("\014QUERYTIMEOUT");
const uint8_t *const K_DESTINATION_f = kw_f("\013DESTINATION");
const uint8_t *const K_PORT_f = kw_f("\004PORT");
const uint8_t *const K_FASTLEAVE_f = kw_f("\011FASTLEAVE");
const uint8_t *const K_ON_f = kw_f("\002ON");
const uint8_t *const K_VLAN_f = kw_f("\004VLAN");

// Room left on a router-address line below which a new line begins.
constexpr uint32_t LINE_WIDTH_f = 80;
constexpr uint32_t LINE_ROOM_MIN_f = 16;
constexpr uint32_t LAST_BYTE_f = 0xFF;

struct settingLineT {
    const char *keyword;
    uint32_t igmpSettingsT::*field;
};
constexpr settingLineT SETTINGS_f[] = {
    {"\015QUERYINTERVAL", &igmpSettingsT::queryInterval},
    {"\007TIMEOUT", &igmpSettingsT::timeout},
    {"\004LMQI", &igmpSettingsT::lastMemberQueryInterval},
    {"\025QUERYRESPONSEINTERVAL", &igmpSettingsT::queryResponseInterval},
    {"\012ROBUSTNESS", &igmpSettingsT::robustness},
    {"\004LMQC", &igmpSettingsT::lastMemberQueryCount},
};

constexpr const char *ROUTER_MODE_NAMES_f[] = {"all", "default", "multicastrouter", "none", "ip"};

void settingsWrite_f(utlPrintHandleT out)
{
    for (const settingLineT &line : SETTINGS_f) {
        const uint32_t value = igmpSettings_g.*line.field;
        if (value != IGMP_SETTINGS_DEFAULT.*line.field)
            utlPrint(out, "set %k %k %k=%u\r\n", K_IP_f, K_IGMP_f, kw_f(line.keyword), value);
    }
}

void routerModeWrite_f(utlPrintHandleT out)
{
    const uint32_t mode = igmpRouterMode_g;
    if (mode == IGMP_ROUTER_MODE_DEFAULT || mode > IGMP_ROUTER_MODE_IP)
        return;
    utlPrint(out, "set %k %k=%s\r\n", K_IGMPSNOOPING_f, K_ROUTERMODE_f, ROUTER_MODE_NAMES_f[mode]);
    if (mode != IGMP_ROUTER_MODE_IP)
        return;
    uint32_t used = 0;
    for (uint32_t last = 0; last <= LAST_BYTE_f; ++last) {
        const uint32_t address = igmpRouterAddress_g[last];
        if (address != (IGMP_LINK_LOCAL_FIRST | last))
            continue;
        if (used == 0)
            used = utlPrint(out, "add %k %k=%I", K_IGMPSNOOPING_f, K_ROUTERADDRESS_f, address, 0u);
        else
            used += utlPrint(out, ",%I", address, 0u);
        if (used + LINE_ROOM_MIN_f > LINE_WIDTH_f) {
            utlPrint(out, "\r\n");
            used = 0;
        }
    }
    if (used != 0)
        utlPrint(out, "\r\n");
}

void staticWrite_f(utlPrintHandleT out, const igmpStaticT *record)
{
    utlPrint(out, "create %k %k %k=%I %k=%i", K_IP_f, K_IGMP_f, K_DESTINATION_f, record->group, 0u, K_INTERFACE_f,
             record->ifId, 0);
    if (ipIfIdType(record->ifId) == IP_IF_TYPE_VLAN) {
        char ports[SWITCH_PORT_STRING_LIMIT] = "";
        if (switchPortMapIsEmpty(&record->ports) == 0)
            switchMakePortString(&record->ports, ports, sizeof ports);
        utlPrint(out, " %k=%s", K_PORT_f, ports);
    }
    utlPrint(out, "\r\n");
}

}  // namespace

void igmpConfigWrite(utlPrintHandleT out)
{
    if (igmpSettings_g.configured != 0)
        utlPrint(out, "%s %k %k\r\n", "ena", K_IP_f, K_IGMP_f);
    settingsWrite_f(out);
    if (igmpSnoopEnabled() == 0)
        utlPrint(out, "%k %k\r\n", K_DISABLE_f, K_IGMPSNOOPING_f);
    if (switchPortMapIsEmpty(&igmpAllGroupsDisabled_g) == 0) {
        char ports[SWITCH_PORT_STRING_LIMIT];
        switchMakePortString(&igmpAllGroupsDisabled_g, ports, sizeof ports);
        utlPrint(out, "dis %k %k allg=", K_IP_f, K_IGMP_f);
        utlPrint(out, "%s\r\n", ports);
    }
    routerModeWrite_f(out);
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->igmpFastLeave != 0)
            utlPrint(out, "set %k %k=%k %k=%k%u\r\n", K_IGMPSNOOPING_f, K_FASTLEAVE_f, K_ON_f, K_INTERFACE_f, K_VLAN_f,
                     vlan->vid);
    }
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        const ipIntT *ipInt = ipIntGet(index);
        if (ipInt == nullptr || ipInt->igmp == nullptr)
            continue;
        if (ipInt->igmpActive != 0)
            utlPrint(out, "ena %k %k %k=%i\r\n", K_IP_f, K_IGMP_f, K_INTERFACE_f, ipInt->ifId, 0);
        if (ipInt->igmpQueryTimeout != 0)
            utlPrint(out, "set %k %k %k=%i %k=%u\r\n", K_IP_f, K_IGMP_f, K_INTERFACE_f, ipInt->ifId, 0,
                     K_QUERYTIMEOUT_f, ipInt->igmpQueryTimeout);
    }
    for (const igmpStaticT *record = igmpStaticNext(nullptr); record != nullptr; record = igmpStaticNext(record))
        staticWrite_f(out, record);
}
