// Radix tree engine: the self-test, run on demand and printed step by step.
#include <array>

#include "utltreeint.h"

namespace {

constexpr char TREE_TEST_PREFIX[] = "Tree engine test >> ";
constexpr uint32_t TREE_TEST_MODULE = 77777777;
constexpr uint32_t TREE_TEST_SUBMODULE = 88888888;
constexpr uint32_t TREE_TEST_SUBMODULE_SECOND = 55555555;
constexpr uint32_t TREE_TEST_RECORDS = 32;
// The callbacks of the test never return it, so every walk runs to its end.
constexpr uint32_t TREE_TEST_NO_STOP = 0xFFFFFFFF;

// A test record: an item of the tree with a 16-byte key.
struct treeTestRecordT {
    utlQueueT links;
    uint8_t key[TREE_ENGINE_KEY_BYTES_MAX];
    uint32_t prefixLength;
    uint32_t number;
    treeEngineNodeT *node;  // the node it is linked on, or null
};

// The first four key bytes (the rest are 0) and the prefix length of each
// record. 10.1.2.3 lies under five of the prefixes and 20.1.1.5 under three;
// record 28 shares its prefix with record 12.
struct treeTestPrefixT {
    uint32_t word;
    uint32_t length;
};
constexpr std::array<treeTestPrefixT, TREE_TEST_RECORDS> TREE_TEST_PREFIXES = {{
    {0x0a000000, 8},   {0x0a010000, 16}, {0x0a010200, 24}, {0x0a010203, 32}, {0x0a010203, 128},
    {0x14000000, 8},   {0x14010000, 16}, {0x14010100, 24},  {0x0b000000, 8},  {0x14020000, 16},
    {0x14010180, 25},  {0xc0a80000, 16}, {0xc0a80100, 24}, {0xc0a80200, 24}, {0xc0a80101, 32},
    {0xac100000, 12},  {0xac110000, 16}, {0x7f000001, 32}, {0x7f000000, 8},  {0x64400000, 10},
    {0x0a0102ff, 32},  {0xe0000000, 4},  {0xf0000000, 4},  {0x01020304, 32}, {0x01020300, 24},
    {0x80000000, 1},   {0x30000000, 4},  {0xc0a80000, 16}, {0x55555555, 32}, {0xaaaaaaaa, 31},
    {0xdeadbe00, 24},  {0x0a0a0000, 16},
}};
constexpr uint32_t TREE_TEST_MATCH_FIVE = 0x0a010203;
constexpr uint32_t TREE_TEST_MATCH_THREE = 0x14010105;
constexpr uint32_t TREE_TEST_ABSENT = 0x0a010000;
constexpr uint32_t TREE_TEST_ABSENT_LENGTH = 17;
constexpr uint32_t TREE_TEST_FIND_RECORD = 21;
constexpr uint32_t TREE_TEST_UNKNOWN_TREE = 200;
constexpr uint32_t TREE_TEST_UNREGISTERED_TREE = 20;

void treeTestKeySet(uint8_t *key, uint32_t word) {
    for (uint32_t i = 0; i < TREE_ENGINE_KEY_BYTES_MAX; i++) {
        key[i] = 0;
    }
    key[0] = static_cast<uint8_t>(word >> 24);
    key[1] = static_cast<uint8_t>(word >> 16);
    key[2] = static_cast<uint8_t>(word >> 8);
    key[3] = static_cast<uint8_t>(word);
}

uint32_t treeTestKeyWord(const uint8_t *key, uint32_t word) {
    const uint8_t *bytes = key + word * 4;
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

treeTestRecordT *treeTestRecordOf(utlQueueT *link) {
    return reinterpret_cast<treeTestRecordT *>(link);
}

const uint8_t *treeTestGetKey(treeEngineNodeT *node) {
    return treeTestRecordOf(node->items.next)->key;
}

void treeTestKeyPrint(utlPrintHandleT handle, const char *format, const uint8_t *key) {
    utlPrint(handle, format, treeTestKeyWord(key, 0), 8, treeTestKeyWord(key, 1), 8, treeTestKeyWord(key, 2), 8,
             treeTestKeyWord(key, 3), 8);
}

// The walks' argument: where to print, and how many nodes were visited.
struct treeTestWalkT {
    utlPrintHandleT handle;
    uint32_t nodes;
};

// Prints the keys of the node's items and a closing line; counts the node.
uint32_t treeTestWalkPrint(treeEngineNodeT *node, uintptr_t argument, const char *keyFormat, const char *closing) {
    auto *walk = reinterpret_cast<treeTestWalkT *>(argument);
    for (utlQueueT *link = node->items.next; link != &node->items; link = link->next) {
        treeTestKeyPrint(walk->handle, keyFormat, treeTestRecordOf(link)->key);
    }
    utlPrint(walk->handle, closing);
    walk->nodes++;
    return 0;
}

uint32_t treeTestMatch(treeEngineNodeT *node, uintptr_t argument) {
    return treeTestWalkPrint(node, argument, "Match key=%x:%x:%x:%x\r\n", "===\r\n");
}

uint32_t treeTestTraverse(treeEngineNodeT *node, uintptr_t argument) {
    return treeTestWalkPrint(node, argument, "Traverse key=%x:%x:%x:%x\r\n", "+-->\r\n");
}

uint32_t treeTestDump(treeEngineNodeT *node, uintptr_t, utlPrintHandleT handle) {
    for (utlQueueT *link = node->items.next; link != &node->items; link = link->next) {
        treeTestRecordT *record = treeTestRecordOf(link);
        const uint8_t *key = record->key;
        utlPrint(handle, "%x:%x:%x:%x (%u)", treeTestKeyWord(key, 0), 8, treeTestKeyWord(key, 1), 8,
                 treeTestKeyWord(key, 2), 8, treeTestKeyWord(key, 3), 8, record->number);
    }
    return 0;
}

struct treeTestT {
    utlPrintHandleT handle;
    std::array<treeTestRecordT, TREE_TEST_RECORDS> records;
};

void treeTestStep(const treeTestT &test, const char *description) {
    utlPrint(test.handle, description, TREE_TEST_PREFIX);
}

void treeTestResult(const treeTestT &test, bool ok, uint32_t result, const char *operation) {
    utlPrint(test.handle, "%s:%u %s\r\n", ok ? "OK" : "ERROR", result, operation);
}

void treeTestCheck(const treeTestT &test, uint32_t result, uint32_t expected, const char *operation) {
    treeTestResult(test, result == expected, result, operation);
}

// Adds a record and links it on its node; the add's result.
uint32_t treeTestRecordAdd(uint32_t treeIndex, treeTestRecordT *record) {
    treeEngineNodeT *node = nullptr;
    treeEngineNodeT *nodeAlso = nullptr;
    uint32_t result = treeEngineAdd(treeIndex, record->key, record->prefixLength, &node, &nodeAlso);
    if (result == TREE_ENGINE_OK) {
        utlQueueAppend(&node->items, &record->links);
        record->node = node;
    }
    return result;
}

// Unlinks a record from its node and deletes the node when it became useless.
uint32_t treeTestRecordDelete(uint32_t treeIndex, treeTestRecordT *record) {
    if (record->node == nullptr) {
        return TREE_ENGINE_NOT_FOUND;
    }
    utlQueueRemove(&record->links);
    treeEngineNodeT *node = record->node;
    record->node = nullptr;
    return treeEngineDelete(treeIndex, node);
}

void treeTestCreation(treeTestT &test, uint32_t *first, uint32_t *second) {
    treeEngineDescT desc = {TREE_TEST_MODULE, TREE_TEST_SUBMODULE, TREE_ENGINE_KEY_BYTES_MAX, treeTestGetKey,
                            treeTestMatch, treeTestTraverse};
    treeTestStep(test, "%s tree creation\r\n");
    treeTestCheck(test, treeEngineCreate(&desc, first), TREE_ENGINE_OK, "treeEngineCreate");

    treeTestStep(test, "%s duplicate tree creation\r\n");
    uint32_t again = 0;
    uint32_t result = treeEngineCreate(&desc, &again);
    treeTestResult(test, result == TREE_ENGINE_OK && again == *first, result, "treeEngineCreate");

    uint32_t unused = 0;
    treeEngineDescT noGetKey = desc;
    noGetKey.submodule = TREE_TEST_SUBMODULE_SECOND;
    noGetKey.getKey = nullptr;
    treeTestStep(test, "%s tree creation without get-key callback\r\n");
    treeTestCheck(test, treeEngineCreate(&noGetKey, &unused), TREE_ENGINE_NO_GET_KEY, "treeEngineCreate");

    treeEngineDescT longKey = desc;
    longKey.submodule = TREE_TEST_SUBMODULE_SECOND;
    longKey.keyLength = 100;
    treeTestStep(test, "%s tree creation with key length 100\r\n");
    treeTestCheck(test, treeEngineCreate(&longKey, &unused), TREE_ENGINE_BAD_ARGUMENT, "treeEngineCreate");

    treeEngineDescT secondDesc = desc;
    secondDesc.submodule = TREE_TEST_SUBMODULE_SECOND;
    treeTestStep(test, "%s second tree creation\r\n");
    treeTestCheck(test, treeEngineCreate(&secondDesc, second), TREE_ENGINE_OK, "treeEngineCreate");

    treeTestStep(test, "%s destruction of unknown tree 200\r\n");
    treeTestCheck(test, treeEngineDestroy(TREE_TEST_UNKNOWN_TREE), TREE_ENGINE_NO_TREE, "treeEngineDestroy");
}

void treeTestSecondTree(treeTestT &test, uint32_t second) {
    treeTestRecordT &member = test.records[0];
    treeEngineNodeT *node = nullptr;
    treeEngineNodeT *nodeAlso = nullptr;
    treeTestStep(test, "%s add with illegal prefix length\r\n");
    treeTestCheck(test, treeEngineAdd(second, member.key, TREE_ENGINE_KEY_BYTES_MAX * 8 + 1, &node, &nodeAlso),
                  TREE_ENGINE_BAD_ARGUMENT, "treeEngineAdd");

    treeTestStep(test, "%s add of a first member\r\n");
    treeTestCheck(test, treeTestRecordAdd(second, &member), TREE_ENGINE_OK, "treeEngineAdd");

    treeTestStep(test, "%s destruction of a non-empty tree\r\n");
    treeTestCheck(test, treeEngineDestroy(second), TREE_ENGINE_NOT_EMPTY, "treeEngineDestroy");

    treeTestStep(test, "%s dump of the second tree\r\n");
    treeTestCheck(test, treeEngineNodeDump(second, treeTestDump, 0, TREE_TEST_NO_STOP, test.handle),
                  TREE_ENGINE_OK, "treeEngineNodeDump");

    treeTestStep(test, "%s delete of the member\r\n");
    treeTestCheck(test, treeTestRecordDelete(second, &member), TREE_ENGINE_OK, "treeEngineDelete");

    treeTestStep(test, "%s destruction of the empty second tree\r\n");
    treeTestCheck(test, treeEngineDestroy(second), TREE_ENGINE_OK, "treeEngineDestroy");
}

// Applies the operation to every record, reporting each failure with the
// record's number; the last failure, or TREE_ENGINE_OK.
uint32_t treeTestEachRecord(treeTestT &test, uint32_t treeIndex, uint32_t (*operation)(uint32_t, treeTestRecordT *),
                            const char *name) {
    uint32_t failed = TREE_ENGINE_OK;
    for (treeTestRecordT &record : test.records) {
        uint32_t result = operation(treeIndex, &record);
        if (result != TREE_ENGINE_OK) {
            utlPrint(test.handle, "%s:%u %s %u\r\n", "ERROR", result, name, record.number);
            failed = result;
        }
    }
    return failed;
}

void treeTestMembersAdd(treeTestT &test, uint32_t first) {
    treeTestStep(test, "%s add of 32 members\r\n");
    treeTestCheck(test, treeTestEachRecord(test, first, treeTestRecordAdd, "treeEngineAdd"), TREE_ENGINE_OK,
                  "treeEngineAdd");

    treeTestStep(test, "%s dump of the first tree\r\n");
    treeTestCheck(test, treeEngineNodeDump(first, treeTestDump, 0, TREE_TEST_NO_STOP, test.handle),
                  TREE_ENGINE_OK, "treeEngineNodeDump");
}

void treeTestLookups(treeTestT &test, uint32_t first) {
    treeEngineNodeT *node = nullptr;
    treeEngineNodeT *nodeAlso = nullptr;
    const treeTestRecordT &wanted = test.records[TREE_TEST_FIND_RECORD - 1];
    treeTestStep(test, "%s find of the 21st member\r\n");
    uint32_t result = treeEngineFind(first, wanted.key, wanted.prefixLength, &node, &nodeAlso);
    treeTestResult(test, result == TREE_ENGINE_OK && node == wanted.node, result, "treeEngineFind");

    treeTestStep(test, "%s find in unregistered tree 20\r\n");
    treeTestCheck(test, treeEngineFind(TREE_TEST_UNREGISTERED_TREE, wanted.key, wanted.prefixLength, &node,
                                       &nodeAlso),
                  TREE_ENGINE_NO_TREE, "treeEngineFind");

    uint8_t key[TREE_ENGINE_KEY_BYTES_MAX];
    treeTestKeySet(key, TREE_TEST_ABSENT);
    treeTestStep(test, "%s find of a prefix not present\r\n");
    treeTestCheck(test, treeEngineFind(first, key, TREE_TEST_ABSENT_LENGTH, &node, &nodeAlso),
                  TREE_ENGINE_NOT_FOUND, "treeEngineFind");

    const std::array<std::pair<uint32_t, uint32_t>, 2> matches = {{{TREE_TEST_MATCH_FIVE, 5},
                                                                    {TREE_TEST_MATCH_THREE, 3}}};
    for (const auto &[word, expected] : matches) {
        utlPrint(test.handle, "%s match with %u matching nodes\r\n", TREE_TEST_PREFIX, expected);
        treeTestKeySet(key, word);
        treeTestWalkT walk = {test.handle, 0};
        result = treeEngineMatch(first, key, nullptr, reinterpret_cast<uintptr_t>(&walk), TREE_TEST_NO_STOP);
        treeTestResult(test, result == TREE_ENGINE_OK && walk.nodes == expected, result, "treeEngineMatch");
    }

    treeTestStep(test, "%s traverse\r\n");
    treeTestWalkT walk = {test.handle, 0};
    treeTestCheck(test, treeEngineTraverse(first, nullptr, reinterpret_cast<uintptr_t>(&walk), TREE_TEST_NO_STOP),
                  TREE_ENGINE_OK, "treeEngineTraverse");
}

void treeTestMembersDelete(treeTestT &test, uint32_t first) {
    treeTestStep(test, "%s delete of 32 members\r\n");
    treeTestCheck(test, treeTestEachRecord(test, first, treeTestRecordDelete, "treeEngineDelete"), TREE_ENGINE_OK,
                  "treeEngineDelete");

    treeTestStep(test, "%s destruction of the first tree\r\n");
    treeTestCheck(test, treeEngineDestroy(first), TREE_ENGINE_OK, "treeEngineDestroy");
}

}  // namespace

void treeEngineSelfTest(utlPrintHandleT handle) {
    treeTestT test;
    test.handle = handle;
    for (uint32_t i = 0; i < TREE_TEST_RECORDS; i++) {
        treeTestRecordT &record = test.records[i];
        record.links = {nullptr, nullptr};
        treeTestKeySet(record.key, TREE_TEST_PREFIXES[i].word);
        record.prefixLength = TREE_TEST_PREFIXES[i].length;
        record.number = i + 1;
        record.node = nullptr;
    }
    utlPrint(handle, "Tree Engine Utility Test - Start\r\n\r\n");
    uint32_t first = 0;
    uint32_t second = 0;
    treeTestCreation(test, &first, &second);
    treeTestSecondTree(test, second);
    treeTestMembersAdd(test, first);
    treeTestLookups(test, first);
    treeTestMembersDelete(test, first);
    utlPrint(handle, "Tree Engine Utility Test - End\r\n\r\n");
}
