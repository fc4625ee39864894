// The ring protection configuration writer (module table slot 2): every
// domain as the CREATE, ADD and ENABLE lines that make it again, only the
// settings that differ from their defaults, keywords in lower case.
#include "utllayout.h"
#include "vlan.h"
#include "zoltcmd.h"
#include "zoltcmdint.h"

namespace {

constexpr uint32_t SECOND_MS = 1000;

void time_f(utlPrintHandleT out, const char *keyword, uint32_t ms, uint32_t defaultMs)
{
    if (ms == defaultMs)
        return;
    if (ms >= SECOND_MS)
        utlPrint(out, " %z=%us", keyword, ms / SECOND_MS);
    else
        utlPrint(out, " %z=%ums", keyword, ms);
}

void create_f(utlPrintHandleT out, const zoltDomainT *domain)
{
    const bool master = domain->mode == ZOLT_MODE_MASTER;
    const vlanRecordT *control = vlanGetVlanPt(domain->controlVid);
    utlPrint(out, "create %z=\"%s\"", "ZOLT", domain->name);
    utlPrint(out, " %z=%z", "MODE", master ? "MASTER" : "TRANSIT");
    utlPrint(out, " %z=\"%s\"", "CONTROLVLAN", control != nullptr ? control->name : "");
    if (master) {
        utlPrint(out, " %z=%P", "PRIMARYPORT", switchPortGetDisplayNum(domain->ringPort[0]));
        time_f(out, "HELLOTIME", domain->helloMs, ZOLT_HELLO_DEFAULT_MS);
        time_f(out, "FAILOVERTIME", domain->failoverMs, ZOLT_FAILOVER_DEFAULT_MS);
        if (domain->ringFlapS != 0)
            utlPrint(out, " %z=%u", "RINGFLAPTIME", domain->ringFlapS);
    }
    if (domain->trap == ZOLT_TRAP_DISABLED)
        utlPrint(out, " %z=%z", "TRAP", "DISABLED");
    else if (domain->trap != ZOLT_TRAP_ENABLED)
        utlPrint(out, " %z=%z", "TRAP", "ENABLED");
    utlPrint(out, "\r\n");
}

// The data VLANs made by configuration; a learnt one would not exist when
// the script runs.
void dataVlans_f(utlPrintHandleT out, const zoltDomainT *domain)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, domain->dataVlans);
    while (utlListIterValid(&iterator)) {
        const auto *vlan = reinterpret_cast<const zoltDataVlanT *>(utlListIterNext(&iterator));
        vlanKeyT key{};
        key.vid = vlan->vid;
        if (vlanIsStatic(&key) != 0)
            utlPrint(out, "add %z=\"%s\" %z=\"%s\"\r\n", "ZOLT", domain->name, "DATAVLAN", vlan->name);
    }
}

}  // namespace

void zoltConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeaderModule(out, ZOLT_MODULE_ID);
    // Before the module's start-up there is no domain list to walk.
    utlListIterT iterator{};
    if (zoltDomainList_f == nullptr || utlListIterInit(&iterator, zoltDomainList_f) != 0) {
        utlPrint(out, "\r\n");
        return;
    }
    while (utlListIterValid(&iterator)) {
        const auto *domain = reinterpret_cast<const zoltDomainT *>(utlListIterNext(&iterator));
        create_f(out, domain);
        dataVlans_f(out, domain);
        if (domain->enabled != 0)
            utlPrint(out, "enable %z=\"%s\"\r\n", "ZOLT", domain->name);
    }
    utlPrint(out, "\r\n");
}
