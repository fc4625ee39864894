// The test rows: the types' names and modes, building the rows from the
// board counts, and finding a row by number, type and unit, or name.
#include <cstdio>
#include <cstring>
#include <new>

#include "eth.h"
#include "shim_board_info.h"
#include "swi.h"
#include "swiint.h"
#include "tm.h"
#include "tmrowint.h"
#include "utl_string.h"

namespace {

struct typeInfoT {
    const char *name;
    uint32_t modes;
};
constexpr typeInfoT types_f[TM_TYPE_COUNT] = {
    {"", 0},     {"eth", 4},  {"syn", 6}, {"asyn", 1}, {"BRI", 1}, {"PRI", 1},  {"eng", 1},
    {"enco", 1}, {"port", 1}, {"DS3", 1}, {"adsl", 4}, {"atm", 4}, {"VCT", 0}, {"shdsl", 4},
};

// Index 0 holds no row; the entry after the last row is NULL.
tmTestT *rows_f[TM_ROWS_MAX + 2] = {};
uint32_t rowCount_f = 0;

// A copy of the port map taken when the rows were built.
uint32_t portMap_f[SWITCH_CREATED_PORTS] = {};

void rowAdd_f(uint32_t type, uint32_t unit, uint32_t classBits)
{
    if (rowCount_f >= TM_ROWS_MAX)
        return;
    auto *row = new (std::nothrow) tmTestT{};
    if (row == nullptr)
        return;
    row->type = type;
    row->unit = unit;
    row->classBits = classBits;
    row->modeEnable = tmModeEnableAll;
    std::snprintf(row->text, sizeof row->text, "%s%s%u%s", "<Testing ", types_f[type].name, 0u, ">");
    rows_f[++rowCount_f] = row;
}

void portRows_f(const tmBoardCountsT &counts, uint32_t type, uint32_t classBits)
{
    for (size_t j = 0; j < counts.portMap.size(); ++j)
        if (counts.portMap[j] != TM_PORT_MAP_ABSENT || j >= 256)
            rowAdd_f(type, counts.portMap[j], classBits);
}

// The keywords of interface names: the text, its minimum abbreviation and its type.
struct keywordT {
    const char *text;
    uint32_t minimum;
    uint32_t type;
};
constexpr keywordT keywords_f[] = {
    {"ETH", 3, TM_TYPE_ETH},  {"ASYN", 4, TM_TYPE_ASYN}, {"PORT", 4, TM_TYPE_PORT},
    {"BRI", 3, TM_TYPE_BRI},  {"PRI", 3, TM_TYPE_PRI},   {"ENG", 3, TM_TYPE_ENG},
    {"MAC", 3, TM_TYPE_ENCO}, {"PAC", 3, TM_TYPE_ENCO},  {"ENCO", 4, TM_TYPE_ENCO},
};

// One decimal number of 1 to 3 digits below 256 at *text; advances past it.
bool numberPart_f(const char **text, uint32_t *value)
{
    uint32_t digits = 0;
    uint32_t number = 0;
    while (**text >= '0' && **text <= '9') {
        if (++digits > 3)
            return false;
        number = number * 10 + static_cast<uint32_t>(**text - '0');
        ++*text;
    }
    if (digits == 0 || number >= 256)
        return false;
    *value = number;
    return true;
}

}  // namespace

const uint32_t tmModeEnableAll[TM_MODES_MAX] = {1, 1, 1, 1, 1, 1};

const char *tmTypeName(uint32_t type)
{
    return type < TM_TYPE_COUNT ? types_f[type].name : "";
}

uint32_t tmTypeModes(uint32_t type)
{
    return type < TM_TYPE_COUNT ? types_f[type].modes : 0;
}

void tmBoardCountsRead(tmBoardCountsT *counts)
{
    *counts = tmBoardCountsT{};
    for (uint32_t j = 0; j < SWITCH_CREATED_PORTS; ++j)
        portMap_f[j] = switchCreatedPorts_g[j];
    counts->portMap = portMap_f;
    for (uint32_t k = 0; k < TM_ETH_MAX; ++k) {
        counts->ethPresent[k] = ethInstanceExists(k) != 0;
        if (counts->ethPresent[k])
            counts->ethBase = k + 1;
    }
    const uint32_t asynLines = boardAsynPortCountGet();
    for (uint32_t l = 0; l < TM_ASYN_MAX && l < asynLines; ++l)
        counts->asynPresent[l] = true;
    counts->asynBase = asynLines;
    counts->encoChannels = 0;
}

uint32_t tmRowsBuild(const tmBoardCountsT &counts)
{
    tmRowsFree();
    portRows_f(counts, TM_TYPE_PORT, TM_CLASS_BASE);
    for (uint32_t k = 0; k < TM_ETH_MAX; ++k)
        if (counts.ethPresent[k])
            rowAdd_f(TM_TYPE_ETH, k, k < counts.ethBase ? TM_CLASS_BASE : TM_CLASS_EXPANSION);
    for (uint32_t l = 0; l < TM_ASYN_MAX; ++l)
        if (counts.asynPresent[l])
            rowAdd_f(TM_TYPE_ASYN, l, l < counts.asynBase ? TM_CLASS_BASE : TM_CLASS_EXPANSION);
    for (uint32_t m = 0; m < counts.encoChannels; ++m)
        rowAdd_f(TM_TYPE_ENCO, m, TM_CLASS_COPROCESSOR);
    portRows_f(counts, TM_TYPE_VCT, TM_CLASS_CABLE);
    return rowCount_f;
}

void tmRowsFree()
{
    for (uint32_t n = 1; n <= rowCount_f; ++n) {
        delete rows_f[n];
        rows_f[n] = nullptr;
    }
    rowCount_f = 0;
}

tmTestT *tmTestRowGet(uint32_t row)
{
    return row >= 1 && row <= rowCount_f ? rows_f[row] : nullptr;
}

uint32_t tmTestRowCount()
{
    return rowCount_f;
}

uint32_t tmTestNext(uint32_t row, uint32_t mask)
{
    for (uint32_t n = row + 1; n <= rowCount_f; ++n)
        if ((rows_f[n]->classBits & mask) != 0)
            return n;
    return 0;
}

uint32_t tmTestFind(uint32_t type, uint32_t number)
{
    uint32_t unit = number;
    if (type == TM_TYPE_PORT || type == TM_TYPE_VCT) {
        unit = switchPortGetAbsPortNum(number);
        if (unit == SWITCH_PORT_NONE)
            return 0;
    }
    for (uint32_t n = 1; n <= rowCount_f; ++n)
        if (rows_f[n]->type == type && rows_f[n]->unit == unit)
            return n;
    return 0;
}

uint32_t tmTestRowByName(const char *token, uint32_t *row)
{
    if (token == nullptr || row == nullptr)
        return TM_ERROR;
    for (const keywordT &keyword : keywords_f) {
        if (!UtlStringCaseEqualBounded(token, keyword.text, keyword.minimum))
            continue;
        const char *cursor = token + keyword.minimum;
        uint32_t number = 0;
        if (!numberPart_f(&cursor, &number))
            return TM_ERROR;
        if (*cursor == '.') {
            ++cursor;
            uint32_t minor = 0;
            if (!numberPart_f(&cursor, &minor))
                return TM_ERROR;
            number = number * 256 + minor;
        }
        if (*cursor != '\0')
            return TM_ERROR;
        const uint32_t found = tmTestFind(keyword.type, number);
        if (found == 0)
            return TM_ERROR;
        *row = found;
        return TM_OK;
    }
    return TM_ERROR;
}

void tmTestResultReset(uint32_t row)
{
    tmTestT *test = tmTestRowGet(row);
    if (test == nullptr)
        return;
    test->resultState = TM_RESULT_NONE;
    test->elapsed = 0;
    tmRowCountersClear(test);
}

void tmRowCountersClear(tmTestT *test)
{
    for (tmModeStatsT &stats : test->modes)
        stats = tmModeStatsT{};
    test->modeChangePending = 0;
    test->failureRun = 0;
    test->lossRun = 0;
    test->lossWarned = 0;
}

uint32_t tmTestDisplayNumber(uint32_t row)
{
    const tmTestT *test = tmTestRowGet(row);
    if (test == nullptr)
        return 0;
    if (test->type == TM_TYPE_PORT || test->type == TM_TYPE_VCT)
        return switchPortGetDisplayNum(test->unit);
    return test->unit;
}
