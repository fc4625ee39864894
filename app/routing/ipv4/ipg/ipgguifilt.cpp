// GUI object type 2: one object per entry of every existing IP filter. The
// walk holds its place as (filter number, entry number) and looks the entry
// up again after each yield, so an entry deleted meanwhile is never read.
#include "gui.h"
#include "ipg.h"
#include "ipggui.h"
#include "ipgguiint.h"
#include "ipgfiltcmdint.h"

namespace {

// The field that carries the filter number, by filter type.
uint32_t numberField_f(uint32_t type)
{
    switch (type) {
    case IP_FILTER_TYPE_TRAFFIC:
        return 20;
    case IP_FILTER_TYPE_POLICY:
        return 21;
    default:
        return 22;
    }
}

void protocolField_f(const ipFilterEntryT *entry)
{
    if (entry->protocolAny != 0 || entry->protocol == IP_FILTER_PROTOCOL_ANY) {
        guiAddText(27, "any");
        return;
    }
    const char *name = utlCmdKeywordNameGet(entry->protocol, ipFilterProtocolValues_g);
    if (name != nullptr)
        guiAddText(27, name);
    else
        ipGuiTextf(27, "%u", static_cast<uint32_t>(entry->protocol));
}

void portField_f(uint32_t field, const ipFilterAddrPatternT *part)
{
    if (part->portAny != 0) {
        guiAddText(field, "any");
        return;
    }
    if (part->portLow != part->portHigh) {
        ipGuiTextf(field, "%u:%u", static_cast<uint32_t>(part->portLow), static_cast<uint32_t>(part->portHigh));
        return;
    }
    const char *name = ipFilterPortName(part->portLow);
    if (name != nullptr)
        guiAddText(field, name);
    else
        ipGuiTextf(field, "%u", static_cast<uint32_t>(part->portLow));
}

void valueField_f(uint32_t type, const ipFilterEntryT *entry)
{
    if (type == IP_FILTER_TYPE_TRAFFIC) {
        const char *name = utlCmdKeywordNameGet(entry->action, ipFilterActionValues_g);
        guiAddText(30, name != nullptr ? name : "exclude");
    } else if (type == IP_FILTER_TYPE_POLICY) {
        guiAddNumber(31, entry->action);
    } else {
        const char *name = utlCmdKeywordNameGet(entry->action, ipFilterPriorityValues_g);
        ipGuiTextf(32, "%s", name != nullptr ? name : "");
    }
}

void entryBuild_f(uint32_t row, uint32_t filter, const ipFilterEntryT *entry)
{
    const uint32_t type = ipFilterTypeGet(filter);
    guiStartObject(IP_MODULE_ID, IP_GUI_FILTERS);
    ipGuiRow(row);
    guiAddNumber(numberField_f(type), filter);
    guiAddNumber(40, entry->number);
    guiAddAddress(23, entry->source.address);
    guiAddAddress(24, entry->destination.address);
    guiAddAddress(25, entry->source.mask);
    guiAddAddress(26, entry->destination.mask);
    protocolField_f(entry);
    portField_f(28, &entry->source);
    portField_f(29, &entry->destination);
    valueField_f(type, entry);
    guiEndObject();
}

// The filter's entry with the lowest number above `number` (entries keep
// their numbers when others are deleted, so numbers may have gaps).
const ipFilterEntryT *entryAfter_f(uint32_t filter, uint32_t number)
{
    const ipFilterT *record = ipFilterGet(filter);
    for (const ipFilterEntryT *entry = record != nullptr ? record->first : nullptr; entry != nullptr;
         entry = entry->next)
        if (entry->number > number)
            return entry;
    return nullptr;
}

}  // namespace

void ipGuiFiltersBuild()
{
    uint32_t row = 0;
    for (uint32_t filter = 0; filter < IP_FILTER_COUNT; ++filter) {
        for (const ipFilterEntryT *entry = entryAfter_f(filter, 0); entry != nullptr;) {
            const uint32_t number = entry->number;
            entryBuild_f(++row, filter, entry);
            guiYieldCheck();
            entry = entryAfter_f(filter, number);
        }
    }
}
