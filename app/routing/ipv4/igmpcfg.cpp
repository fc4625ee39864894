// IGMP's configuration lines: the switches, the timers and the static
// associations that differ from the defaults, as commands that restore them.
#include "igmp.h"
#include "igmp_switch.h"
#include "ipgip.h"

namespace {

const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
const uint8_t *const K_INTERFACE_f = kw_f("\003INTERFACE");
const uint8_t *const K_DESTINATION_f = kw_f("\003DESTINATION");
const uint8_t *const K_PORT_f = kw_f("\002PORT");
const uint8_t *const K_ALLGROUPS_f = kw_f("\004ALLGROUPS");
const uint8_t *const K_QUERYTIMEOUT_f = kw_f("\005QUERYTIMEOUT");

struct timerLineT {
    const char *keyword;
    uint32_t igmpSettingsT::*field;
};
constexpr timerLineT TIMERS_f[] = {
    {"\003QUERYINTERVAL", &igmpSettingsT::queryInterval},
    {"\005TIMEOUT", &igmpSettingsT::timeout},
    {"\003LMQI", &igmpSettingsT::lastMemberQueryInterval},
    {"\003ROBUSTNESS", &igmpSettingsT::robustness},
    {"\004LMQC", &igmpSettingsT::lastMemberQueryCount},
    {"\007QUERYRESPONSEINTERVAL", &igmpSettingsT::queryResponseInterval},
};

void timersWrite_f(utlPrintHandleT out)
{
    uint32_t written = 0;
    for (const timerLineT &line : TIMERS_f) {
        const uint32_t value = igmpSettings_g.*line.field;
        if (value == IGMP_SETTINGS_DEFAULT.*line.field)
            continue;
        if (written++ == 0)
            utlPrint(out, "set ip igmp");
        utlPrint(out, " %k=%u", kw_f(line.keyword), value);
    }
    if (written != 0)
        utlPrint(out, "\r\n");
}

void allGroupsWrite_f(utlPrintHandleT out)
{
    switchPortMapT excluded{};
    igmpStaticExclusionMapGet(&excluded);
    if (switchPortMapIsEmpty(&excluded) != 0)
        return;
    char ports[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(&excluded, ports, sizeof ports);
    utlPrint(out, "disable ip igmp %k=%s\r\n", K_ALLGROUPS_f, ports);
}

// An association of a VLAN interface without ports is made with the VLAN's
// ports and emptied again.
void assocWrite_f(utlPrintHandleT out, const igmpStaticAssocT &entry)
{
    utlPrint(out, "create ip igmp %k=%I %k=%i", K_DESTINATION_f, entry.group, 0u, K_INTERFACE_f, entry.ifId, 0);
    if (ipIfIdType(entry.ifId) != IP_IF_TYPE_VLAN) {
        utlPrint(out, "\r\n");
        return;
    }
    if (switchPortMapIsEmpty(&entry.ports) == 0) {
        char ports[SWITCH_PORT_STRING_LIMIT];
        switchMakePortString(&entry.ports, ports, sizeof ports);
        utlPrint(out, " %k=%s\r\n", K_PORT_f, ports);
        return;
    }
    utlPrint(out, "\r\ndelete ip igmp %k=%I %k=%i %k=all\r\n", K_DESTINATION_f, entry.group, 0u, K_INTERFACE_f,
             entry.ifId, 0, K_PORT_f);
}

}  // namespace

void igmpConfigWrite(utlPrintHandleT out)
{
    if (igmpSettings_g.enabled != 0)
        utlPrint(out, "enable ip igmp\r\n");
    timersWrite_f(out);
    allGroupsWrite_f(out);
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        const ipIntT *ipInt = ipIntGet(index);
        if (ipInt == nullptr)
            continue;
        if (ipInt->igmpEnabled != 0)
            utlPrint(out, "enable ip igmp %k=%i\r\n", K_INTERFACE_f, ipInt->ifId, 0);
        if (ipInt->igmpQueryTimeout != 0)
            utlPrint(out, "set ip igmp %k=%i %k=%u\r\n", K_INTERFACE_f, ipInt->ifId, 0, K_QUERYTIMEOUT_f,
                     ipInt->igmpQueryTimeout);
    }
    for (uint32_t n = 0; n < igmpStaticAssocList_g.count; ++n)
        assocWrite_f(out, igmpStaticAssocList_g.entries[n]);
}
