// The RSVP part of the configuration script: the module's state, the
// enabled interfaces, the interface settings that differ from the
// defaults (the template's first), then the proxy agent and its entries.
// Debug options are not configuration and are not written.
#include "rsvpcmd.h"
#include "utlcmdquote.h"
#include "utllayout.h"

namespace {

constexpr uint8_t PASS_ALL_f = 0;
constexpr uint8_t PASS_FIRST_f = 1;
constexpr uint32_t PERCENT_DEFAULT_f = 75;
constexpr uint32_t MASK_ALL_f = 0xFFFFFFFF;

bool setNeeded_f(const rsvpInterfaceT &record)
{
    return record.encapUdp != 0 || record.maxBandwidthPercent != PERCENT_DEFAULT_f;
}

void setRest_f(utlPrintHandleT out, const rsvpInterfaceT &record)
{
    if (record.encapUdp != 0)
        utlPrint(out, " encap=udp");
    if (record.maxBandwidthPercent != PERCENT_DEFAULT_f)
        utlPrint(out, " max=%u", record.maxBandwidthPercent);
    utlPrint(out, "\r\n");
}

void interfaces_f(utlPrintHandleT out)
{
    if (rsvpIfDynamic_g.enabled != 0)
        utlPrint(out, "enable rsvp interface=dynamic\r\n");
    for (const rsvpInterfaceT &record : rsvpIfTable_g)
        if (record.inUse != 0 && record.enabled != 0)
            utlPrint(out, "enable rsvp interface=%q\r\n", record.ifId, 0);
    if (setNeeded_f(rsvpIfDynamic_g)) {
        utlPrint(out, "set rsvp interface=dynamic");
        setRest_f(out, rsvpIfDynamic_g);
    }
    for (const rsvpInterfaceT &record : rsvpIfTable_g) {
        if (record.inUse == 0 || !setNeeded_f(record))
            continue;
        utlPrint(out, "set rsvp interface=%q", record.ifId, 0);
        setRest_f(out, record);
    }
}

void entryCreateLine_f(utlPrintHandleT out, const rsvpProxyEntryT *entry)
{
    const bool path = entry->type == RSVP_PROXY_TYPE_PATH;
    const char *quote = utlCmdQuote(entry->name);
    utlPrint(out, "cre rsvp prox=%s%s%s ty=%s sess=", quote, entry->name, quote, path ? "PATH" : "RESV");
    rsvpShowProxySession(out, entry, false);
    if (path) {
        utlPrint(out, " path=%I", entry->senderAddress, 0u);
        if (entry->senderPortLow == entry->senderPortHigh)
            utlPrint(out, "/%u", entry->senderPortLow);
        const uint32_t *t = entry->tspec;
        utlPrint(out, " tspec=[t,%u,%u,%u,%u,%u]", t[0], t[1], t[2], t[3], t[4]);
        if (entry->timeout != RSVP_PROXY_TIMEOUT_DEFAULT)
            utlPrint(out, " tim=%u", entry->timeout);
    } else {
        utlPrint(out, " int=%Q style=%s flow=", entry->ifId, entry->logicalNumber, 0, rsvpStyleName(entry->style));
        rsvpShowProxyFlowspec(out, entry);
    }
    utlPrint(out, "\r\n");
}

void proxy_f(utlPrintHandleT out)
{
    if (rsvpProxyEnabled_g != 0)
        utlPrint(out, "enable rsvp proxy\r\n");
    utlListIterT iterator;
    utlListIterInit(&iterator, rsvpProxyList_g);
    while (const auto *entry = reinterpret_cast<const rsvpProxyEntryT *>(utlListIterNext(&iterator))) {
        entryCreateLine_f(out, entry);
        const char *quote = utlCmdQuote(entry->name);
        if (entry->sessionMask != MASK_ALL_f)
            utlPrint(out, "set rsvp prox=%s%s%s smask=%I\r\n", quote, entry->name, quote, entry->sessionMask, 0u);
        if (entry->type == RSVP_PROXY_TYPE_PATH && entry->senderMask != MASK_ALL_f)
            utlPrint(out, "set rsvp prox=%s%s%s pmask=%I\r\n", quote, entry->name, quote, entry->senderMask, 0u);
        if (entry->enabled == 0)
            utlPrint(out, "disable rsvp proxy=%s%s%s\r\n", quote, entry->name, quote);
    }
}

}  // namespace

void rsvpConfigWrite(uint16_t handle, uint8_t part)
{
    // Before the module started (its proxy list is made then) there is
    // nothing of it to write.
    if ((part != PASS_ALL_f && part != PASS_FIRST_f) || rsvpProxyList_g == nullptr)
        return;
    const utlPrintHandleT out = handle;
    printConfigHeaderModule(out, RSVP_MODULE_ID);
    if (rsvpEnabled_g != 0)
        utlPrint(out, "enable rsvp\r\n");
    interfaces_f(out);
    proxy_f(out);
}
