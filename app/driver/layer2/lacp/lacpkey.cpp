// Operational keys: ports that may run in one aggregation share a key
// record and so the key value they send; a port that may not aggregate, or
// matches no other port, has a key of its own and is individual.
#include <array>
#include <cstring>

#include "if_table.h"
#include "lacpint.h"
#include "pa.h"
#include "stp.h"
#include "utllist.h"
#include "vlan.h"

namespace {

constexpr const char *SOURCE = "lacpkey";
// At most one key per port, and key 1 that outlives its members.
constexpr uint32_t KEY_RECORDS = LACP_INSTANCES * LACP_PORTS_PER_INSTANCE + 1;
// The operational key is 16 bits wide: values run 1..65535, never 0.
constexpr uint32_t KEY_VALUE_MAX = 0xFFFF;
constexpr uint32_t FIRST_KEY_VALUE = 1;
constexpr uint32_t LINK_MODE_SHIFT = 12;
constexpr uint32_t LINK_MODE_MASK = 0xF;
constexpr uint8_t FILL_TAKEN = 0xA3;
constexpr uint8_t FILL_FREED = 0xF3;

std::array<lacpKeyT, KEY_RECORDS> keyPool_f{};
std::array<bool, KEY_RECORDS> keyUsed_f{};
utlListT keyList_f = nullptr;
uint32_t nextKeyValue_f = FIRST_KEY_VALUE;

void keyCheck_f(const lacpKeyT *key, uint32_t line)
{
    lacpAssert(key != nullptr && key->tag == LACP_KEY_TAG, SOURCE, line);
}

uint32_t keyMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const lacpKeyT *>(item)->value == key ? UTL_LIST_MATCH : 0;
}

uint32_t linkModeOf_f(const switchPortT *port)
{
    return port->siModeAct >> LINK_MODE_SHIFT & LINK_MODE_MASK;
}

switchPortT *switchPortOf_f(const lacpPortT *record, uint32_t line)
{
    switchPortT *port = nullptr;
    lacpAssert(lacpPortSwitchPortGet(record, &port) == LACP_OK && port != nullptr, SOURCE, line);
    return port;
}

bool valueInUse_f(uint32_t value)
{
    return utlListFindMatch(keyList_f, value) != 0;
}

// The next value no key holds, wrapping within 1..65535.
uint32_t valueAllocate_f()
{
    for (uint32_t tries = 0; tries < KEY_VALUE_MAX; ++tries) {
        const uint32_t value = nextKeyValue_f;
        nextKeyValue_f = value >= KEY_VALUE_MAX ? FIRST_KEY_VALUE : value + 1;
        if (!valueInUse_f(value))
            return value;
    }
    lacpAssertFail(SOURCE, __LINE__);
}

lacpKeyT *keyConstruct_f()
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpKeyConstruct\r\n");
    for (uint32_t i = 0; i < KEY_RECORDS; ++i)
        if (!keyUsed_f[i]) {
            keyUsed_f[i] = true;
            std::memset(&keyPool_f[i], FILL_TAKEN, sizeof(lacpKeyT));
            keyPool_f[i].tag = LACP_KEY_TAG;
            return &keyPool_f[i];
        }
    lacpAssertFail(SOURCE, __LINE__);
}

void keyInitInstance_f(lacpKeyT *key, const lacpPortT *record, const switchPortT *port, uint32_t aggregatable)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpKeyInitInstance\r\n");
    switchPortMapClear(&key->members);
    switchPortMapAddPort(&key->members, record->port);
    key->memberCount = 1;
    key->value = valueAllocate_f();
    key->linkMode = linkModeOf_f(port);
    key->switchInstance = lacpInstanceOf(port->absPort);
    key->adminKey = record->actorAdminKey;
    key->aggregatable = aggregatable;
}

void keyDestruct_f(lacpKeyT *key)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpKeyDestruct\r\n");
    keyCheck_f(key, __LINE__);
    utlListFindRemove(keyList_f, key->value);
    const auto index = static_cast<uint32_t>(key - keyPool_f.data());
    std::memset(key, FILL_FREED, sizeof(lacpKeyT));
    keyUsed_f[index] = false;
}

void keyJoin_f(lacpKeyT *key, lacpPortT *record)
{
    switchPortMapAddPort(&key->members, record->port);
    ++key->memberCount;
    record->key = key;
}

// The port leaves its key; a key left without members goes, except key 1,
// whose record stays (with no members) for the ports to come.
void keyLeave_f(lacpPortT *record)
{
    lacpKeyT *key = record->key;
    keyCheck_f(key, __LINE__);
    if (switchPortMapIsMember(&key->members, record->port) != 0) {
        switchPortMapRemovePort(&key->members, record->port);
        --key->memberCount;
    }
    record->key = nullptr;
    if (key->memberCount == 0) {
        if (key->value != FIRST_KEY_VALUE)
            keyDestruct_f(key);
        return;
    }
    if (key->memberCount == 1) {
        absPortNumT cursor = SWITCH_PORT_START;
        if (switchPortMapGetNextPort(&key->members, &cursor) == 0)
            if (lacpPortT *last = lacpMainPortRecordGet(cursor); last != nullptr)
                lacpPortIndividualSet(last, 1);
    }
}

}  // namespace

void lacpKeyInitialise()
{
    keyUsed_f.fill(false);
    if (keyList_f == nullptr)
        keyList_f = utlListCreate(UTL_LIST_FIFO, keyMatch_f, nullptr);
    while (utlListRemoveFirst(keyList_f) != 0) {
    }
    nextKeyValue_f = FIRST_KEY_VALUE;
}

uint32_t lacpKeyCheckAggregatable(absPortNumT port)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpKeyCheckAggregatable\r\n");
    const lacpPortT *record = lacpMainPortRecordGet(port);
    if (record == nullptr) {
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, "Port = %P\r\n", port);
        lacpAssertFail(SOURCE, __LINE__);
    }
    const switchPortT *switchPort = switchPortOf_f(record, __LINE__);
    const uint32_t ifIndex = switchPort->ifEntry != nullptr ? switchPort->ifEntry->ifIndex : 0;
    if (paPortAuthConfigured(ifIndex, 0) != 0 || switchPortIsMirrorPort(port) != 0 || record->inManualTrunk != 0 ||
        record->portAuthorisation != 0)
        return LACP_KEY_NOT_AGGREGATABLE;
    return LACP_OK;
}

uint32_t lacpKeyComparePortWithKey(const switchPortMapT *ports, const lacpPortT *record, uint32_t linkMode,
                                   uint32_t, uint16_t adminKey)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpKeyComparePortWithKey\r\n");
    const switchPortT *port = switchPortOf_f(record, __LINE__);
    if (linkModeOf_f(port) != linkMode || vlanPortsHaveSameConfig(ports) == 0 ||
        stpPortMapSettingsMatch(ports) == 0 || record->actorAdminKey != adminKey)
        return LACP_KEY_NO_MATCH;
    return LACP_KEY_MATCH;
}

lacpKeyT *lacpKeyAssignKey(lacpPortT *record)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpKeyAssignKey\r\n");
    const switchPortT *port = switchPortOf_f(record, __LINE__);
    const uint32_t aggregatable = lacpKeyCheckAggregatable(record->port) == LACP_OK ? 1 : 0;
    // Key 1 left without members matches any port of its link mode and
    // admin key; a port takes it only when no key with members matches, so
    // that a port whose link comes back returns to its aggregation's key.
    lacpKeyT *emptyFirst = nullptr;
    if (aggregatable != 0) {
        utlListIterT walk{};
        utlListIterInit(&walk, keyList_f);
        while (utlListIterValid(&walk)) {
            auto *key = reinterpret_cast<lacpKeyT *>(utlListIterNext(&walk));
            keyCheck_f(key, __LINE__);
            // The ports of a board being set up all share the first key;
            // their links coming up sort them out.
            if (lacpMain_g.boardInitialising != 0) {
                keyJoin_f(key, record);
                return key;
            }
            if (key->aggregatable == 0)
                continue;
            switchPortMapT ports = key->members;
            switchPortMapAddPort(&ports, record->port);
            if (lacpKeyComparePortWithKey(&ports, record, key->linkMode, key->switchInstance, key->adminKey) !=
                LACP_KEY_MATCH)
                continue;
            if (key->memberCount == 0) {
                emptyFirst = emptyFirst != nullptr ? emptyFirst : key;
                continue;
            }
            if (key->memberCount == 1) {
                absPortNumT cursor = SWITCH_PORT_START;
                if (switchPortMapGetNextPort(&key->members, &cursor) == 0)
                    if (lacpPortT *only = lacpMainPortRecordGet(cursor); only != nullptr)
                        lacpPortIndividualSet(only, 0);
            }
            lacpPortIndividualSet(record, 0);
            keyJoin_f(key, record);
            lacpDebugPrint(LACP_DEBUG_DEV, "Port %P added to key %u\r\n", lacpPortActorPortNumberGet(record), key->value);
            return key;
        }
    }
    if (emptyFirst != nullptr) {
        keyJoin_f(emptyFirst, record);
        lacpPortIndividualSet(record, 1);
        lacpDebugPrint(LACP_DEBUG_DEV, "Port %P added to key %u\r\n", lacpPortActorPortNumberGet(record),
                       emptyFirst->value);
        return emptyFirst;
    }
    lacpKeyT *key = keyConstruct_f();
    keyInitInstance_f(key, record, port, aggregatable);
    utlListAddTail(keyList_f, reinterpret_cast<uintptr_t>(key));
    record->key = key;
    lacpPortIndividualSet(record, 1);
    lacpDebugPrint(LACP_DEBUG_DEV, "Port %P gets new key %u\r\n", lacpPortActorPortNumberGet(record), key->value);
    return key;
}

uint32_t lacpKeyPortPropertiesChanged(lacpPortT *record)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpKeyPortPropertiesChanged\r\n");
    lacpAssert(record != nullptr, SOURCE, __LINE__);
    uint32_t old = 0;
    if (record->key != nullptr) {
        old = record->key->value;
        keyLeave_f(record);
    }
    const lacpKeyT *key = lacpKeyAssignKey(record);
    if (key->value == old)
        return LACP_KEY_UNCHANGED;
    lacpPortSelectedSet(record, LACP_UNSELECTED);
    lacpPortMuxReasonSet(record, LACP_REASON_KEY_CHANGED);
    return LACP_KEY_CHANGED;
}

void lacpKeyRemovePortFromKey(lacpPortT *record)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpKeyRemovePortFromKey\r\n");
    if (record == nullptr || record->key == nullptr)
        return;
    keyLeave_f(record);
}

void lacpKeyKeySpeedGet(const lacpKeyT *key, uint32_t *linkMode)
{
    lacpDebugPrint(LACP_DEBUG_TRACE, "lacpKeyKeySpeedGet\r\n");
    keyCheck_f(key, __LINE__);
    lacpAssert(linkMode != nullptr, SOURCE, __LINE__);
    *linkMode = key->linkMode;
}

void lacpKeyValueGet(const lacpKeyT *key, uint16_t *value)
{
    keyCheck_f(key, __LINE__);
    lacpAssert(value != nullptr, SOURCE, __LINE__);
    *value = static_cast<uint16_t>(key->value);
}
