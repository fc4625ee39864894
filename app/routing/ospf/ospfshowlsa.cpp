// SHOW OSPF LSA: the link-state database of each area and the AS-external
// table, one summary line per LSA or its full form, with a confirmation
// before a very large AS-external table is printed.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "cmd.h"
#include "ipgbytes.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospflsdb.h"
#include "ospfshow.h"
#include "ospfshowint.h"
#include "utlmsg.h"

namespace {

// More AS-external LSAs than this ask before they are printed.
constexpr uint32_t EXTERNAL_CONFIRM_f = 10000;

constexpr const char *HEADER_f = "\r\n Type        LS ID            Router ID        Sequence    Age    Len  Csum";

static_assert(sizeof(uintptr_t) == 8, "the LSA selection travels in two 64-bit words");

// The selection travels with the question in the callback's two words, so
// that questions pending on several TTYs each keep their own.
uintptr_t selectionIds_f(const ospfLsaShowSelT *s) { return uint64_t{s->areaId} << 32 | s->lsId; }
uintptr_t selectionRest_f(const ospfLsaShowSelT *s)
{
    return (s->output & 0xFFFFu) | (s->lsType & 0xFFu) << 16 | s->anyLsId << 24 | s->anyArea << 25 |
           s->anyType << 26 | s->full << 27;
}
ospfLsaShowSelT selectionOf_f(uintptr_t ids, uintptr_t rest)
{
    ospfLsaShowSelT s{};
    s.lsId = static_cast<uint32_t>(ids);
    s.areaId = static_cast<uint32_t>(uint64_t{ids} >> 32);
    s.output = static_cast<uint32_t>(rest & 0xFFFFu);
    s.lsType = static_cast<uint32_t>(rest >> 16 & 0xFFu);
    s.anyLsId = static_cast<uint32_t>(rest >> 24 & 1u);
    s.anyArea = static_cast<uint32_t>(rest >> 25 & 1u);
    s.anyType = static_cast<uint32_t>(rest >> 26 & 1u);
    s.full = static_cast<uint32_t>(rest >> 27 & 1u);
    return s;
}

const char *linkTypeName_f(uint8_t type)
{
    switch (type) {
    case OSPF_LINK_PTP: return "PtoP";
    case OSPF_LINK_TRANSIT: return "Transit";
    case OSPF_LINK_STUB: return "Stub";
    case OSPF_LINK_VIRTUAL: return "Virtual";
    default: return "???";
    }
}

char flag_f(uint8_t bits, uint8_t bit, char letter) { return (bits & bit) != 0 ? letter : '-'; }

void summaryLine_f(utlPrintHandleT out, const ospfLsaT *lsa)
{
    const uint16_t ageField = ospfLsaAgeGet(lsa);
    const uint32_t age = ageField & OSPF_LSA_AGE_MASK;
    const char *name = ospfLsTypeName(ospfLsaTypeGet(lsa));
    const uint32_t seq = static_cast<uint32_t>(ospfLsaSeqGet(lsa));
    if ((ageField & OSPF_LSA_DO_NOT_AGE) == 0) {
        utlPrint(out, "\r\n %w  %I  %I  %x  %U  %U  %x", name, 10, ospfLsaIdGet(lsa), 1, ospfLsaAdvRtrGet(lsa), 1,
                 seq, 8, age, 5, ospfLsaLengthGet(lsa), 5, ospfLsaChecksumGet(lsa), 4);
        return;
    }
    char starred[16];
    char aligned[16];
    std::snprintf(starred, sizeof starred, "*%u", age);
    std::snprintf(aligned, sizeof aligned, "%6s", starred);
    utlPrint(out, "\r\n %w  %I  %I  %x %w  %U  %x", name, 10, ospfLsaIdGet(lsa), 1, ospfLsaAdvRtrGet(lsa), 1, seq, 8,
             aligned, 6, ospfLsaLengthGet(lsa), 5, ospfLsaChecksumGet(lsa), 4);
}

void routerBody_f(utlPrintHandleT out, const uint8_t *bytes, uint32_t length)
{
    if (length < OSPF_RTR_OFF_LINKS)
        return;
    const uint8_t flags = bytes[OSPF_RTR_OFF_FLAGS];
    const uint32_t links = ipGet16(bytes + OSPF_RTR_OFF_LINK_COUNT);
    utlPrint(out, "\r\n   Options: %c%c%c%c   Number of links: %U", flag_f(flags, OSPF_RTR_FLAG_V, 'V'),
             flag_f(flags, OSPF_RTR_FLAG_E, 'E'), flag_f(flags, OSPF_RTR_FLAG_B, 'B'),
             flag_f(flags, OSPF_RTR_FLAG_NT, 'N'), links, 3);
    uint32_t at = OSPF_RTR_OFF_LINKS;
    for (uint32_t number = 1; number <= links && at + OSPF_RTR_LINK_LEN <= length; ++number) {
        const uint8_t *link = bytes + at;
        const uint32_t tosCount = link[9];
        utlPrint(out, "\r\n     Link %U:  Type: %w   ID: %I   Data: %I", number, 1, linkTypeName_f(link[8]), 7,
                 ipGet32(link), 0, ipGet32(link + 4), 0);
        utlPrint(out, "\r\n       TOS 0 metric: %U    Number of other metrics: %u", ipGet16(link + 10), 1, tosCount);
        at += OSPF_RTR_LINK_LEN;
        for (uint32_t tos = 0; tos < tosCount && at + 4 <= length; ++tos, at += 4)
            utlPrint(out, "\r\n         TOS: %U  Metric: %U", bytes[at], 1, ipGet16(bytes + at + 2), 1);
    }
}

void networkBody_f(utlPrintHandleT out, const uint8_t *bytes, uint32_t length)
{
    if (length < OSPF_NET_OFF_ROUTERS)
        return;
    utlPrint(out, "\r\n   Network Mask: %I", ipGet32(bytes + OSPF_NET_OFF_MASK), 0);
    for (uint32_t at = OSPF_NET_OFF_ROUTERS; at + 4 <= length; at += 4)
        utlPrint(out, "\r\n     Attached router: %I", ipGet32(bytes + at), 0);
}

void summaryBody_f(utlPrintHandleT out, const uint8_t *bytes, uint32_t length)
{
    if (length < OSPF_SUM_OFF_METRIC)
        return;
    utlPrint(out, "\r\n   Network Mask: %I", ipGet32(bytes + OSPF_SUM_OFF_MASK), 0);
    for (uint32_t at = OSPF_SUM_OFF_METRIC; at + 4 <= length; at += 4)
        utlPrint(out, "\r\n     TOS: %U  Metric: %U", bytes[at], 1, ipGet32(bytes + at) & OSPF_LS_INFINITY, 1);
}

void externalBody_f(utlPrintHandleT out, const ospfLsaT *lsa, const uint8_t *bytes, uint32_t length)
{
    if (length < OSPF_EXT_OFF_METRIC)
        return;
    const uint8_t options = bytes[OSPF_LSA_OFF_OPTIONS];
    utlPrint(out, "\r\n   Network Mask: %I   Opts:%c%c%c%c%c%c", ipGet32(bytes + OSPF_EXT_OFF_MASK), 1,
             flag_f(options, 0x20, 'D'), flag_f(options, 0x10, 'A'), flag_f(options, 0x08, 'N'),
             flag_f(options, 0x04, 'M'), flag_f(options, 0x02, 'E'), flag_f(options, 0x01, 'T'));
    if (ospfLsaTypeGet(lsa) == OSPF_LSA_AS_EXTERNAL)
        utlPrint(out, "   NSSA Translated: %s", lsa->translation != 0 ? "Y" : "N");
    for (uint32_t at = OSPF_EXT_OFF_METRIC; at + 12 <= length; at += 12) {
        const uint32_t metric = ipGet32(bytes + at);
        utlPrint(out, "\r\n     TOS: %U  Metric: E%c-%U  Forward: %I Tag: %x", bytes[at] & 0x7F, 2,
                 (metric & OSPF_EXT_E_BIT) != 0 ? '2' : '1', metric & OSPF_LS_INFINITY, 8, ipGet32(bytes + at + 4), 0,
                 ipGet32(bytes + at + 8), 8);
    }
}

void lsaPrint_f(utlPrintHandleT out, const ospfLsaT *lsa, uint32_t full)
{
    summaryLine_f(out, lsa);
    if (full == 0)
        return;
    const uint8_t *bytes = ospfLsaData(lsa);
    // Bodies are read only within the LSA as held.
    const uint32_t length = std::min<uint32_t>(ospfLsaLengthGet(lsa), ospfLsaCapacity(ospfLsaTypeGet(lsa)));
    switch (ospfLsaTypeGet(lsa)) {
    case OSPF_LSA_ROUTER: routerBody_f(out, bytes, length); break;
    case OSPF_LSA_NETWORK: networkBody_f(out, bytes, length); break;
    case OSPF_LSA_SUMMARY:
    case OSPF_LSA_AS_SUMMARY: summaryBody_f(out, bytes, length); break;
    case OSPF_LSA_AS_EXTERNAL:
    case OSPF_LSA_NSSA: externalBody_f(out, lsa, bytes, length); break;
    default: utlPrint(out, "\r\nUnknown LSA type(%u)", ospfLsaTypeGet(lsa)); break;
    }
}

bool lsaSelected_f(const ospfLsaShowSelT *selection, const ospfLsaT *lsa)
{
    if (selection->anyType == 0 && ospfLsaTypeGet(lsa) != selection->lsType)
        return false;
    return selection->anyLsId != 0 || ospfShowIdMatches(selection->lsId, ospfLsaIdGet(lsa));
}

// The matching LSAs of one table, by LS ID (then advertising router).
void tableCollect_f(const ospfLsaShowSelT *selection, const ospfLsdbTableT *table,
                    std::vector<const ospfLsaT *> *found)
{
    if (table == nullptr)
        return;
    const size_t first = found->size();
    for (const ospfLsaT *bucket : table->buckets)
        for (const ospfLsaT *lsa = bucket; lsa != nullptr; lsa = lsa->bucketNext)
            if (lsaSelected_f(selection, lsa))
                found->push_back(lsa);
    std::sort(found->begin() + static_cast<std::ptrdiff_t>(first), found->end(),
              [](const ospfLsaT *a, const ospfLsaT *b) {
                  const uint32_t idA = ospfLsaIdGet(a), idB = ospfLsaIdGet(b);
                  return idA != idB ? idA < idB : ospfLsaAdvRtrGet(a) < ospfLsaAdvRtrGet(b);
              });
}

// Prints one block (the table header before the first block of the output).
void blockPrint_f(const ospfLsaShowSelT *selection, const char *title, const std::vector<const ospfLsaT *> &found,
                  uint32_t *blocks)
{
    if (found.empty())
        return;
    const utlPrintHandleT out = selection->output;
    if ((*blocks)++ == 0) {
        utlPrint(out, "%s", HEADER_f);
        ospfShowRule(out);
    }
    utlPrint(out, "\r\n%s:", title);
    for (const ospfLsaT *lsa : found)
        lsaPrint_f(out, lsa, selection->full);
}

void confirmed_f(uint32_t answer, uintptr_t ids, uintptr_t rest)
{
    if (answer == 0)
        return;
    const ospfLsaShowSelT selection = selectionOf_f(ids, rest);
    ospfLsaShowRun(&selection);
}

}  // namespace

uint32_t ospfLsaShowRun(const ospfLsaShowSelT *selection)
{
    uint32_t blocks = 0;
    std::vector<const ospfLsaT *> found;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (selection->anyArea == 0 && area->cfg.areaId != selection->areaId)
            continue;
        found.clear();
        for (uint32_t type = OSPF_LSA_ROUTER; type < OSPF_LSA_TYPES; ++type)
            if (type != OSPF_LSA_AS_EXTERNAL)
                tableCollect_f(selection, ospfLsdbTableOf(area, type), &found);
        ospfShowTextT name;
        char title[48];
        // The area's name with its first letter in lower case ("backbone").
        std::snprintf(title, sizeof title, "Area %s", ospfShowAreaName(area->cfg.areaId, &name));
        if (title[5] >= 'A' && title[5] <= 'Z')
            title[5] = static_cast<char>(title[5] - 'A' + 'a');
        blockPrint_f(selection, title, found, &blocks);
    }
    if (selection->anyArea != 0) {
        found.clear();
        tableCollect_f(selection, ospfLsdbTableOf(nullptr, OSPF_LSA_AS_EXTERNAL), &found);
        blockPrint_f(selection, "External", found, &blocks);
    }
    if (blocks == 0) {
        ospfCmdMsg(selection->output, UTL_MSG_SEVERITY_INFO, OSPF_MSG_NONE_FOUND, "LSA");
        return 0;
    }
    ospfShowRule(selection->output);
    utlPrint(selection->output, "\r\n");
    return 1;
}

int32_t ospfShowLsa(cmdContextT *context, const utlCmdRecordT *)
{
    if (ospfShowFullAndSummary(context))
        return 0;
    const ospfCmdParamsT &p = ospfCmdParams_g;
    ospfLsaShowSelT selection{};
    selection.output = context->handle;
    selection.lsId = p.lsaId;
    selection.anyLsId = p.valued[OSPF_CMD_P_LSA] != 0 ? 0 : 1;
    selection.areaId = p.area->areaId;
    selection.anyArea = ospfCmdParamPresent(OSPF_CMD_P_AREA) ? 0 : 1;
    selection.lsType = p.lsaType;
    selection.anyType = ospfCmdParamPresent(OSPF_CMD_P_TYPE) ? 0 : 1;
    selection.full = ospfCmdParamPresent(OSPF_CMD_P_FULL) ||
                     (!ospfCmdParamPresent(OSPF_CMD_P_SUMMARY) && selection.anyLsId == 0);
    const uint32_t externals = ospfLsdb_g.externalCounts.lsaCount;
    if ((selection.anyType != 0 || selection.lsType == OSPF_LSA_AS_EXTERNAL) && externals > EXTERNAL_CONFIRM_f) {
        // The confirmation keeps its own copy of the question.
        char question[192];
        std::snprintf(question, sizeof question,
                      "\r\nWarning: There are %u External LSAs.\r\nDisplaying them may impact on the performance of "
                      "your network.\r\nDo you wish to display them? (y/n) ",
                      externals);
        cmdConfirmRequest(context->handle, question, confirmed_f, selectionIds_f(&selection),
                          selectionRest_f(&selection));
        return 1;
    }
    return static_cast<int32_t>(ospfLsaShowRun(&selection));
}
