// What role selection tells the world: the bridge's root status in a tree
// and the log line when it changes, and the MSTP traps (a new root, a new
// root port) through the SNMP agent.
#include <cstring>

#include "log.h"
#include "mstptreeint.h"
#include "snmp_trap.h"

namespace {

constexpr char SOURCE[] = "mstputil";
constexpr uint32_t ID_SIZE = sizeof(mstpBridgeIdT);
constexpr const char *STATUS_NAMES[] = {"Root Bridge", "Regional Root Bridge", "Designated Bridge"};
constexpr uint32_t STATUS_COUNT = sizeof(STATUS_NAMES) / sizeof(STATUS_NAMES[0]);

// The traps' enterprise and the tables their bindings name: the tree's
// entry (.14.1.1.tree) and the port's (.15.1.2 and .15.1.3, tree and port).
constexpr uint32_t ENTERPRISE[] = {1, 3, 6, 1, 2, 1, 17, 11, 0};
constexpr uint32_t TREE_COLUMN[] = {1, 3, 6, 1, 2, 1, 17, 11, 14, 1, 1};
constexpr uint32_t PORT_COLUMN_2[] = {1, 3, 6, 1, 2, 1, 17, 11, 15, 1, 2};
constexpr uint32_t PORT_COLUMN_3[] = {1, 3, 6, 1, 2, 1, 17, 11, 15, 1, 3};
template <typename T, uint32_t N>
constexpr uint32_t count_f(const T (&)[N])
{
    return N;
}

void bindingSet_f(snmpNotifyBindT *binding, const uint32_t *column, uint32_t length, const uint32_t *index,
                  uint32_t indexLength, uint32_t value)
{
    snmpOidSet(&binding->name, column, length);
    snmpOidAppend(&binding->name, index, indexLength);
    binding->value.type = SNMP_TYPE_INTEGER;
    binding->value.u.integer = static_cast<int32_t>(value);
}

uint32_t bindingCount_f(uint32_t type)
{
    switch (type) {
    case MSTP_TRAP_NEW_ROOT:
        return 1;
    case MSTP_TRAP_ROOT_PORT_CHANGED:
        return 2;
    case MSTP_TRAP_PORT_VALUES:
        return 3;
    default:
        return 0;
    }
}

}  // namespace

uint32_t mstpRootStatusGet(uint32_t treeId)
{
    const mstpTreeT *tree = mstpTreeGet(treeId);
    if (tree == nullptr)
        return MSTP_ROOT_STATUS_DESIGNATED;
    if (treeId == MSTP_CIST_ID && std::memcmp(&tree->bridgeId, &tree->rootPriority.rootId, ID_SIZE) == 0)
        return MSTP_ROOT_STATUS_ROOT;
    if (std::memcmp(&tree->bridgeId, &tree->rootPriority.regionalRootId, ID_SIZE) == 0)
        return MSTP_ROOT_STATUS_REGIONAL_ROOT;
    return MSTP_ROOT_STATUS_DESIGNATED;
}

const char *mstpRootStatusName(uint32_t status)
{
    return status < STATUS_COUNT ? STATUS_NAMES[status] : STATUS_NAMES[MSTP_ROOT_STATUS_DESIGNATED];
}

void mstpRootChangeLog(uint32_t treeId, uint32_t oldStatus, uint32_t newStatus)
{
    char name[MSTP_TREE_NAME_SIZE];
    if (mstpTreeNameGet(treeId, name) == 0)
        return;
    logMessageGenerate(SOURCE, __LINE__, MSTP_MODULE_ID, MSTP_LOG_TYPE_ROOT, MSTP_LOG_SUBTYPE_ROOT,
                       MSTP_LOG_SEVERITY_ROOT, nullptr, 0, 0, "%s: role changed from %s to %s", name,
                       mstpRootStatusName(oldStatus), mstpRootStatusName(newStatus));
}

void mstpTrapSend(uint32_t type, uint32_t treeId, uint32_t value, uint32_t value2)
{
    const uint32_t bindings = bindingCount_f(type);
    if (bindings == 0)
        return;
    snmpVarBindListT list{};
    if (snmpVarBindListAlloc(&list, bindings) == 0)
        return;
    const uint32_t tree[] = {treeId};
    const uint32_t treePort[] = {treeId, value};
    bindingSet_f(list.bindings[0], TREE_COLUMN, count_f(TREE_COLUMN), tree, 1, treeId);
    if (bindings > 1)
        bindingSet_f(list.bindings[1], PORT_COLUMN_2, count_f(PORT_COLUMN_2), treePort, 2, value);
    if (bindings > 2)
        bindingSet_f(list.bindings[2], PORT_COLUMN_3, count_f(PORT_COLUMN_3), treePort, 2, value2);
    snmpOidT enterprise{};
    snmpOidSet(&enterprise, ENTERPRISE, count_f(ENTERPRISE));
    snmpTrapSend(&enterprise, type, &list);
    snmpVarBindListFree(&list);
}
