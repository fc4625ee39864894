// The pieces the SHOW MSTP displays and the GUI page share: the rule, the
// protocol version's name, a tree's bridge role and its VLAN member list.
#include <cstring>

#include "mstpshowint.h"
#include "utlprint.h"

namespace {

bool sameBridge_f(const mstpBridgeIdT &a, const mstpBridgeIdT &b)
{
    return std::memcmp(&a, &b, sizeof(mstpBridgeIdT)) == 0;
}

const char *const BRIDGE_ROLE_NAMES[] = {"Root Bridge", "Regional Root Bridge", "Designated Bridge"};

}  // namespace

void mstpShowRule(uint32_t out, bool newline)
{
    utlPrint(out, newline ? "%r\r\n" : "%r", '-', MSTP_SHOW_RULE_WIDTH);
}

const char *mstpShowVersionName(uint32_t forceVersion)
{
    switch (forceVersion) {
    case MSTP_FORCE_STP:
        return "STP";
    case MSTP_FORCE_RSTP:
        return "RSTP";
    default:
        return "MSTP";
    }
}

uint32_t mstpShowBridgeRole(uint32_t tree)
{
    const mstpTreeT *record = mstpTreeGet(tree);
    if (record == nullptr)
        return MSTP_BRIDGE_ROLE_DESIGNATED;
    if (tree == MSTP_CIST_ID && sameBridge_f(record->bridgeId, record->rootPriority.rootId))
        return MSTP_BRIDGE_ROLE_ROOT;
    if (sameBridge_f(record->bridgeId, record->rootPriority.regionalRootId))
        return MSTP_BRIDGE_ROLE_REGIONAL_ROOT;
    return MSTP_BRIDGE_ROLE_DESIGNATED;
}

const char *mstpShowBridgeRoleName(uint32_t tree)
{
    return BRIDGE_ROLE_NAMES[mstpShowBridgeRole(tree)];
}

void mstpShowVlanList(uint32_t out, uint32_t tree, uint32_t indent)
{
    uint32_t printed = 0;
    uint32_t last = 0;
    bool separator = false;  // every run but the first follows a ","
    for (uint32_t first = mstpVlanMapRunNext(tree, 0, &last); first != 0;
         first = mstpVlanMapRunNext(tree, last, &last)) {
        if (separator) {
            printed += utlPrint(out, ",");
            if (printed > MSTP_SHOW_LIST_WRAP) {
                utlPrint(out, "\r\n%r", ' ', indent);
                printed = 0;
            }
        }
        printed += last == first ? utlPrint(out, "%u", first) : utlPrint(out, "%u-%u", first, last);
        separator = true;
    }
}
