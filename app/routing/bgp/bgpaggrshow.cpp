// The aggregates as the operator sees them: SHOW BGP AGGREGATE, and the
// "add bgp agg=" lines of the configuration.
#include "bgpaggr.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t RULE_f = 46;
constexpr uint32_t PREFIX_WIDTH_f = 20;
constexpr uint32_t SUMMARY_WIDTH_f = 10;
constexpr uint32_t PREFIX_GAP_f = 14;
constexpr uint32_t SUMMARY_GAP_f = 3;
// "255.255.255.255/32" and its NUL.
constexpr uint32_t PREFIX_TEXT_f = 19;

// Keywords as the command tables spell them (count byte = minimum abbreviation).
const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
const uint8_t *const K_ADD_f = kw_f("\003ADD");
const uint8_t *const K_BGP_f = kw_f("\003BGP");
const uint8_t *const K_AGGREGATE_f = kw_f("\003AGGREGATE");
const uint8_t *const K_SUMMARY_f = kw_f("\003SUMMARY");
const uint8_t *const K_YES_f = kw_f("\003YES");
const uint8_t *const K_ROUTEMAP_f = kw_f("\006ROUTEMAP");

bool summary_f(const bgpAggregateT *aggregate) { return (aggregate->flags & BGP_AGGREGATE_SUMMARY) != 0; }

// One aggregate of the display: the prefix padded to 20, the summary to 10.
uint32_t line_f(bgpAggregateT *aggregate, uintptr_t handle)
{
    char prefix[PREFIX_TEXT_f + 1];
    utlSnprint(prefix, sizeof prefix, "%I/%u", aggregate->address, 0u, aggregate->prefixLength);
    utlPrint(static_cast<uint32_t>(handle), "%w%w%s\r\n", prefix, PREFIX_WIDTH_f, summary_f(aggregate) ? "Yes" : "No",
             SUMMARY_WIDTH_f, aggregate->routeMap[0] != '\0' ? aggregate->routeMap : "-");
    return 0;
}

uint32_t configLine_f(bgpAggregateT *aggregate, uintptr_t argument)
{
    const auto handle = static_cast<uint32_t>(argument);
    utlPrint(handle, "%k %k %k=%I/%u", K_ADD_f, K_BGP_f, K_AGGREGATE_f, aggregate->address, 0u,
             aggregate->prefixLength);
    if (summary_f(aggregate))
        utlPrint(handle, " %k=%k", K_SUMMARY_f, K_YES_f);
    if (aggregate->routeMap[0] != '\0')
        utlPrint(handle, " %k=%s", K_ROUTEMAP_f, aggregate->routeMap);
    utlPrint(handle, "\r\n");
    return 0;
}

}  // namespace

void bgpAggregateShow(uint32_t handle)
{
    utlPrint(handle, "\r\nBGP aggregate entries\r\n");
    utlPrint(handle, "\r\nPrefix%rSummary%rRoute map\r\n", ' ', PREFIX_GAP_f, ' ', SUMMARY_GAP_f);
    utlPrint(handle, "%r\r\n", '-', RULE_f);
    if (utlListStateGet(bgpAggregateList_g) != UTL_LIST_STATE_ITEMS) {
        utlPrint(handle, "\r\nNo aggregate routes available.\r\n\r\n");
        return;
    }
    bgpAggregateEach(line_f, handle);
    utlPrint(handle, "%r\r\n", '-', RULE_f);
}

void bgpMainAggregateConfigWrite(uint32_t handle) { bgpAggregateEach(configLine_f, handle); }
