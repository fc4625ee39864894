// The ARP lines of the IP configuration and the log messages of entries
// added and removed while ARP logging is on.
#include <cstring>

#include "ipgarpint.h"
#include "log.h"
#include "mib_ii.h"

namespace {

constexpr uint32_t LOG_LINE_ADD = 7114;
constexpr uint32_t LOG_LINE_DEL = 7130;
constexpr uint32_t LOG_TYPE = 61;
constexpr uint32_t LOG_SUBTYPE = 1;
constexpr uint32_t LOG_SEVERITY = 3;

// Keywords with their minimum abbreviation in the first byte; the
// configuration prints each at that length.
constexpr uint8_t KEYWORD_ARP[] = "\x03" "ARP";
constexpr uint8_t KEYWORD_TIMEOUT[] = "\x05" "TIMEOUT";
constexpr uint8_t KEYWORD_REFRESHARP[] = "\x03" "REFRESHARP";
constexpr uint8_t KEYWORD_NO[] = "\x02" "NO";

void StaticEntryWrite(uint32_t handle, const ipArpEntryT *entry)
{
    const ipIntT *ipInt = arpIntGet(entry->ifIndex);
    const uint32_t id = ipInt != nullptr ? arpIntId(ipInt) : entry->interfaceId;
    const uint32_t number = entry->logIntNumber;
    switch (entry->hwType) {
    case IP_ARP_HW_DLCI: {
        uint32_t dlci = 0;
        std::memcpy(&dlci, entry->hwAddress, sizeof dlci);
        utlPrint(handle, "add ip arp=%I int=%Q dlci=%u\r\n", entry->ipAddress, 0u, id, number, 0, dlci);
        break;
    }
    case IP_ARP_HW_ETHERNET:
        utlPrint(handle, "add ip arp=%I int=%Q eth=%E\r\n", entry->ipAddress, 0u, id, number, 0, entry->hwAddress);
        break;
    case IP_ARP_HW_CIRCUIT:
        utlPrint(handle, "add ip arp=%I int=%Q circ=%s\r\n", entry->ipAddress, 0u, id, number, 0,
                 reinterpret_cast<const char *>(entry->hwAddress));
        break;
    case IP_ARP_HW_SWITCH_PORT:
        utlPrint(handle, "add ip arp=%I int=%Q eth=%E port=%P\r\n", entry->ipAddress, 0u, id, number, 0,
                 entry->hwAddress, switchPortGetDisplayNum(entry->port));
        break;
    case IP_ARP_HW_NONE:
        utlPrint(handle, "add ip arp=%I int=%Q\r\n", entry->ipAddress, 0u, id, number, 0);
        break;
    default:
        break;
    }
}

}  // namespace

void ipArpConfigWrite(uint32_t handle)
{
    if (ipArp_g.logging != 0)
        utlPrint(handle, "enable ip arp log\r\n");
    if (ipArp_g.timeout != IP_ARP_TIMEOUT_DEFAULT)
        utlPrint(handle, "%s %k %k=%u\r\n", "SET IP", KEYWORD_ARP, KEYWORD_TIMEOUT, ipArp_g.timeout);
    if (arpRefreshGet() == 0)
        utlPrint(handle, "set ip %k %k=%k\r\n", KEYWORD_ARP, KEYWORD_REFRESHARP, KEYWORD_NO);
    for (utlQueueT &bucket : ipArp_g.buckets) {
        // Buckets are rings once ARP has started; before that there is nothing to write.
        if (bucket.next == nullptr)
            continue;
        for (utlQueueT *at = bucket.next; at != &bucket; at = at->next) {
            const ipArpEntryT *entry = arpRecordOf<ipArpEntryT>(at);
            if (entry->entryType == IP_ARP_TYPE_STATIC)
                StaticEntryWrite(handle, entry);
        }
    }
}

void ipArpLogChange(const ipArpEntryT *entry, uint32_t deleted)
{
    logMessageGenerate("ipgarp", deleted != 0 ? LOG_LINE_DEL : LOG_LINE_ADD, IP_ARP_MODULE_ID, LOG_TYPE, LOG_SUBTYPE,
                       LOG_SEVERITY, "", 0, 0, deleted != 0 ? "%s p%P v%u del %E (%I)" : "%s p%P v%u add %E (%I)",
                       sysLocationGet(), switchPortGetDisplayNum(entry->port), arpIdNumber(entry->interfaceId), entry->hwAddress,
                       entry->ipAddress, 0u);
}
