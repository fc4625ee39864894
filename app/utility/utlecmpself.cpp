// ECMP group lists: the self-test, run on demand and printed step by step.
#include <array>

#include "utlecmpint.h"

namespace {

constexpr char ECMP_TEST_PREFIX[] = "ECMP test >> ";
constexpr uint32_t ECMP_TEST_RECORDS = 15;
// The callbacks of the test never return it, so every walk runs to its end.
constexpr uint32_t ECMP_TEST_NO_STOP = 0xFFFFFFFF;

// A test record: the ECMP header, then a cost and a month name.
struct ecmpTestRecordT {
    utlEcmpHeaderT header;
    uint32_t number;
    uint32_t cost;
    const char *month;
    bool listed;
};

struct ecmpTestEntryT {
    uint32_t cost;
    const char *month;
};
// Three records of costs 20 and 80, two of 30, 40, 60 and 70, one of 50.
constexpr std::array<ecmpTestEntryT, ECMP_TEST_RECORDS> ECMP_TEST_ENTRIES = {{
    {20, "January"}, {30, "February"}, {20, "March"},    {40, "April"},    {80, "May"},
    {50, "June"},    {20, "July"},     {60, "August"},   {70, "September"}, {80, "October"},
    {40, "November"}, {30, "December"}, {80, "January"}, {70, "February"}, {60, "March"},
}};
constexpr std::array<uint32_t, 7> ECMP_TEST_GROUP_COSTS = {20, 30, 40, 50, 60, 70, 80};
constexpr uint32_t ECMP_TEST_CHEAPEST = 20;
constexpr uint32_t ECMP_TEST_DEAREST = 80;
constexpr uint32_t ECMP_TEST_UPDATED_COST = 70;
constexpr uint32_t ECMP_TEST_CHEAPEST_TURNS = 10;
constexpr uint32_t ECMP_TEST_DEAREST_TURNS = 4;

ecmpTestRecordT *ecmpTestRecordOf(utlEcmpHeaderT *header) {
    return reinterpret_cast<ecmpTestRecordT *>(header);
}

uint32_t ecmpTestCompare(utlEcmpHeaderT *newRecord, utlEcmpHeaderT *listRecord) {
    uint32_t newCost = ecmpTestRecordOf(newRecord)->cost;
    uint32_t listCost = ecmpTestRecordOf(listRecord)->cost;
    if (newCost == listCost) {
        return UTL_ECMP_SAME_COST;
    }
    return newCost > listCost ? UTL_ECMP_AFTER : UTL_ECMP_BEFORE;
}

uint32_t ecmpTestTraverse(utlEcmpHeaderT *header, uintptr_t argument) {
    const ecmpTestRecordT *record = ecmpTestRecordOf(header);
    utlPrint(static_cast<utlPrintHandleT>(argument), "traverse key=%x cost=%u month=%s\r\n", record->number, 8,
             record->cost, record->month);
    return 0;
}

struct ecmpTestT {
    utlPrintHandleT handle;
    utlQueueT head;
    std::array<ecmpTestRecordT, ECMP_TEST_RECORDS> records;
};

void ecmpTestStep(const ecmpTestT &test, const char *description) {
    utlPrint(test.handle, description, ECMP_TEST_PREFIX);
}

void ecmpTestCheck(const ecmpTestT &test, uint32_t result, uint32_t expected, const char *operation) {
    utlPrint(test.handle, "%s:%u %s\r\n", result == expected ? "OK" : "ERROR", result, operation);
}

// The first listed record of the cost, or null.
ecmpTestRecordT *ecmpTestFind(ecmpTestT &test, uint32_t cost) {
    for (ecmpTestRecordT &record : test.records) {
        if (record.listed && record.cost == cost) {
            return &record;
        }
    }
    return nullptr;
}

void ecmpTestBuild(ecmpTestT &test) {
    ecmpTestStep(test, "%s initialisation of all ECMP part of user info\r\n");
    for (ecmpTestRecordT &record : test.records) {
        ecmpTestCheck(test, utlEcmpInit(&record.header), UTL_ECMP_OK, "utlEcmpInit");
    }
    ecmpTestStep(test, "%s adding all records sorted by cost\r\n");
    for (ecmpTestRecordT &record : test.records) {
        uint32_t result = utlEcmpAdd(&record.header, &test.head, ecmpTestCompare);
        record.listed = result == UTL_ECMP_OK;
        ecmpTestCheck(test, result, UTL_ECMP_OK, "utlEcmpAdd");
    }
    ecmpTestStep(test, "%s traversing the whole list\r\n");
    ecmpTestCheck(test, utlEcmpTraverseAll(&test.head, ecmpTestTraverse, test.handle, ECMP_TEST_NO_STOP),
                  UTL_ECMP_OK, "utlEcmpTraverseAll");
}

void ecmpTestGroups(ecmpTestT &test) {
    for (uint32_t cost : ECMP_TEST_GROUP_COSTS) {
        utlPrint(test.handle, "%s traversing the group of cost %u\r\n", ECMP_TEST_PREFIX, cost);
        ecmpTestRecordT *record = ecmpTestFind(test, cost);
        uint32_t result = utlEcmpTraverseGroup(record != nullptr ? &record->header : nullptr, ecmpTestTraverse,
                                               test.handle, ECMP_TEST_NO_STOP);
        ecmpTestCheck(test, result, UTL_ECMP_OK, "utlEcmpTraverseGroup");
    }
    const std::array<std::pair<uint32_t, uint32_t>, 2> turns = {{{ECMP_TEST_CHEAPEST, ECMP_TEST_CHEAPEST_TURNS},
                                                                 {ECMP_TEST_DEAREST, ECMP_TEST_DEAREST_TURNS}}};
    for (const auto &[cost, count] : turns) {
        utlPrint(test.handle, "%s %u times the next member of cost %u\r\n", ECMP_TEST_PREFIX, count, cost);
        ecmpTestRecordT *record = ecmpTestFind(test, cost);
        for (uint32_t turn = 0; turn < count; turn++) {
            utlEcmpHeaderT *out = nullptr;
            uint32_t result = utlEcmpGetNext(record != nullptr ? &record->header : nullptr, &out);
            if (out != nullptr) {
                const ecmpTestRecordT *member = ecmpTestRecordOf(out);
                utlPrint(test.handle, "utlEcmpGetNext - result: cost=%u month=%s\r\n", member->cost, member->month);
            }
            ecmpTestCheck(test, result, UTL_ECMP_OK, "utlEcmpGetNext");
        }
    }
}

void ecmpTestRemoval(ecmpTestT &test) {
    ecmpTestStep(test, "%s updating a record of cost 80 to cost 70\r\n");
    ecmpTestRecordT *dear = ecmpTestFind(test, ECMP_TEST_DEAREST);
    if (dear != nullptr) {
        dear->cost = ECMP_TEST_UPDATED_COST;
    }
    ecmpTestCheck(test, utlEcmpUpdate(dear != nullptr ? &dear->header : nullptr, &test.head, ecmpTestCompare),
                  UTL_ECMP_OK, "utlEcmpUpdate");

    ecmpTestStep(test, "%s deleting the first two records of cost 20\r\n");
    for (uint32_t i = 0; i < 2; i++) {
        ecmpTestRecordT *cheap = ecmpTestFind(test, ECMP_TEST_CHEAPEST);
        uint32_t result = utlEcmpDelete(cheap != nullptr ? &cheap->header : nullptr);
        if (cheap != nullptr) {
            cheap->listed = false;
        }
        ecmpTestCheck(test, result, UTL_ECMP_OK, "utlEcmpDelete");
    }

    ecmpTestStep(test, "%s deleting all records\r\n");
    uint32_t remaining = 0;
    for (const ecmpTestRecordT &record : test.records) {
        remaining += record.listed ? 1 : 0;
    }
    for (ecmpTestRecordT &record : test.records) {
        if (!record.listed) {
            continue;
        }
        record.listed = false;
        remaining--;
        ecmpTestCheck(test, utlEcmpDelete(&record.header), remaining == 0 ? UTL_ECMP_LIST_EMPTY : UTL_ECMP_OK,
                      "utlEcmpDelete");
    }
}

}  // namespace

void utlEcmpSelfTest(utlPrintHandleT handle) {
    ecmpTestT test;
    test.handle = handle;
    utlQueueInit(&test.head);
    for (uint32_t i = 0; i < ECMP_TEST_RECORDS; i++) {
        ecmpTestRecordT &record = test.records[i];
        record.number = i + 1;
        record.cost = ECMP_TEST_ENTRIES[i].cost;
        record.month = ECMP_TEST_ENTRIES[i].month;
        record.listed = false;
    }
    utlPrint(handle, "ECMP Utility Test - Start\r\n\r\n");
    ecmpTestBuild(test);
    ecmpTestGroups(test);
    ecmpTestRemoval(test);
    utlPrint(handle, "ECMP Utility Test - End\r\n\r\n");
}
