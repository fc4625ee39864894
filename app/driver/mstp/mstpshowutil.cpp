// The pieces the SHOW MSTP displays and the GUI page share: the rule, a
// tree's bridge role and its VLAN member list.
#include <cstring>

#include "mstpshowint.h"
#include "utlprint.h"

namespace {

bool sameBridge_f(const mstpBridgeIdT &a, const mstpBridgeIdT &b)
{
    return std::memcmp(&a, &b, sizeof(mstpBridgeIdT)) == 0;
}

const char *const BRIDGE_ROLE_NAMES[] = {"Root Bridge", "Regional Root Bridge", "Designated Bridge"};

// The last VID of the run starting at first: the map's next VID of the
// tree, as long as it follows on.
uint32_t runEnd_f(uint32_t tree, uint32_t first)
{
    uint32_t last = first;
    for (uint32_t next = mstpVlanMapNextGet(tree, last); next == last + 1; next = mstpVlanMapNextGet(tree, last))
        last = next;
    return last;
}

}  // namespace

void mstpShowRule(uint32_t out, bool newline)
{
    utlPrint(out, newline ? "%r\r\n" : "%r", '-', MSTP_SHOW_RULE_WIDTH);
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
    uint32_t first = mstpVlanMapNextGet(tree, 0);
    while (first != 0) {
        const uint32_t last = runEnd_f(tree, first);
        printed += last == first ? utlPrint(out, "%u", first) : utlPrint(out, "%u-%u", first, last);
        first = mstpVlanMapNextGet(tree, last);
        if (first == 0)
            break;
        printed += utlPrint(out, ",");
        if (printed > MSTP_SHOW_LIST_WRAP) {
            utlPrint(out, "\r\n%r", ' ', indent);
            printed = 0;
        }
    }
}
