// GUI pages 2 and 6: one object per range in name order, its addresses
// and static entries, and its message counters. Each range is looked up
// by name again after the yield before it, so one destroyed while the
// page was away is skipped.
#include "dhcpgui.h"
#include "gui.h"
#include "guiobject.h"

namespace {

constexpr uint32_t PAGE_RANGES_f = 2;
constexpr uint32_t PAGE_RANGE_COUNTERS_f = 6;
constexpr uint32_t FIELD_NAME_f = 6;

struct staticCountsT {
    uint32_t unset;  // hardware address 00-00-00-00-00-00
    uint32_t other;
};

staticCountsT staticCounts_f(const dhcpRangeT *range)
{
    staticCountsT counts{};
    utlListIterT iterator;
    utlListIterInit(&iterator, range->entries);
    while (const auto *entry = reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&iterator))) {
        if (entry->type != DHCP_TYPE_STATIC)
            continue;
        uint8_t mac[DHCP_GUI_MAC_SIZE];
        dhcpGuiEntryMac(entry, mac);
        bool zero = true;
        for (uint8_t byte : mac)
            zero = zero && byte == 0;
        ++(zero ? counts.unset : counts.other);
    }
    return counts;
}

void rangeBuild_f(uint32_t row, const dhcpRangeT *range)
{
    const staticCountsT counts = staticCounts_f(range);
    guiStartObject(DHCP_MODULE_ID, PAGE_RANGES_f);
    guiAddNumber(DHCP_GUI_FIELD_ROW, row);
    guiAddText(FIELD_NAME_f, range->name);
    guiAddText(42, range->policy != nullptr ? range->policy->name : "");
    guiAddAddress(7, range->firstAddress);
    guiAddAddress(8, range->lastAddress);
    guiAddTextf(16, "%I - %I", range->firstAddress, 0u, range->lastAddress, 0u);
    guiAddAddress(18, range->firstAddress);
    guiAddAddress(19, range->lastAddress);
    guiAddNumber(43, range->lastAddress - range->firstAddress + 1);
    guiAddNumber(20, counts.unset);
    guiAddNumber(21, counts.other);
    guiEndObject();
}

void countersBuild_f(uint32_t row, const dhcpRangeT *range)
{
    guiStartObject(DHCP_MODULE_ID, PAGE_RANGE_COUNTERS_f);
    guiAddNumber(DHCP_GUI_FIELD_ROW, row);
    guiAddText(FIELD_NAME_f, range->name);
    guiAddNumber(54, range->inDhcp);
    guiAddNumber(55, range->inDiscover);
    guiAddNumber(56, range->inRequest);
    guiAddNumber(57, range->inDecline);
    guiAddNumber(58, range->inRelease);
    guiAddNumber(59, range->inBootp);
    guiAddNumber(60, range->outDhcp);
    guiAddNumber(61, range->outOffer);
    guiAddNumber(62, range->outAck);
    guiAddNumber(63, range->outNak);
    guiAddNumber(64, range->outBootp);
    guiEndObject();
}

void rangesWalk_f(void (*build)(uint32_t row, const dhcpRangeT *range))
{
    uint32_t row = 0;
    for (const dhcpGuiNameT &name : dhcpGuiRangeNames()) {
        const dhcpRangeT *range = dhcpRangeFind(name.data());
        if (range == nullptr)
            continue;
        build(++row, range);
        guiYieldCheck();
    }
}

}  // namespace

void dhcpGuiRangesBuild()
{
    rangesWalk_f(rangeBuild_f);
}

void dhcpGuiRangeCountersBuild()
{
    rangesWalk_f(countersBuild_f);
}
