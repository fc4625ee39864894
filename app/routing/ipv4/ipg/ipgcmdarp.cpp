// SHOW IP ARP: the ARP cache in ascending address order, and the lines
// that show one entry.
#include "ipgarp.h"
#include "ipgcmd.h"
#include "ipgip.h"
#include "swi.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr int32_t RULE_f = 80;

const char *KindText(uint32_t kind)
{
    static constexpr const char *TEXTS[] = {"       ", "Other  ", "Invalid", "Dynamic", "Static "};
    return kind < 5 ? TEXTS[kind] : TEXTS[0];
}

void header_f(utlPrintHandleT out)
{
    utlPrint(out, "%s\r\n%r\r\n", "\r\n  Interface        IP Address       Physical Address      ARP Type    Status", '-',
             RULE_f);
}

}  // namespace

void ipArpEntryPrint(const ipArpEntryT *entry, uint32_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    const ipIntT *ipInt = ipArpEntryIntGet(entry);
    const uint32_t ifId = ipInt != nullptr ? ipInt->ifId : entry->interfaceId;
    char name[32];
    utlSnprint(name, sizeof name, "%j", ifId, entry->logIntNumber, 0);
    if ((ipIfIdType(ifId) == IP_IF_TYPE_VLAN || entry->hwType == IP_ARP_HW_SWITCH_PORT) &&
        entry->port != IP_ARP_NO_PORT) {
        char withPort[48];
        utlSnprint(withPort, sizeof withPort, "%s(%P)", name, switchPortGetDisplayNum(entry->port));
        utlPrint(out, "  %w  %I", withPort, 15, entry->ipAddress, 15u);
    } else {
        utlPrint(out, "  %w  %I", name, 15, entry->ipAddress, 15u);
    }
    const char *status = entry->valid != 0 ? "active" : "invalid";
    switch (entry->hwType) {
    case IP_ARP_HW_ETHERNET:
    case IP_ARP_HW_SWITCH_PORT:
        utlPrint(out, "  %E     %w  %s\r\n", entry->hwAddress, KindText(entry->entryType), 10, status);
        break;
    case IP_ARP_HW_NONE:
        utlPrint(out, "  %w  %w  %s\r\n", "None", 20, KindText(entry->entryType), 10, status);
        break;
    default:
        utlPrint(out, "  %w  %w  %s\r\n", "Unknown", 20, KindText(entry->entryType), 10, status);
        break;
    }
}

void ipArpEntryShow(uint32_t address, uint32_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    header_f(out);
    if (const ipArpEntryT *entry = ipArpFind(address, nullptr); entry != nullptr)
        ipArpEntryPrint(entry, handle);
    utlPrint(out, "%r\r\n", '-', RULE_f);
}

int32_t ipgArpShow(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    header_f(out);
    // The walk goes on from the address last shown, so the display may wait
    // for its reader between entries while the cache changes.
    uint32_t cursor = 0;
    ipArpEntryT *entry = nullptr;
    while (ipArpGetNextByAddress(cursor, &entry) != 0) {
        cursor = entry->ipAddress;
        ipArpEntryPrint(entry, context->handle);
        if (cmdOutputPace(context->handle) == 0)
            return 1;
    }
    utlPrint(out, "%r\r\n", '-', RULE_f);
    return 1;
}
