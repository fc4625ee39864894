// MSTP's web GUI page: the dispatcher by object type and the objects of
// the bridge, the CIST and each MSTI as a whole.
#include "mstpgui.h"

#include <cstdarg>
#include <cstring>

#include "gui.h"
#include "guiobject.h"
#include "mstpguiint.h"
#include "mstpshowint.h"
#include "sys.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t UPTIME_TICKS_PER_SECOND = 100;
// A VLAN list as long as a text field takes, and its NUL.
constexpr uint32_t VLAN_LIST_SIZE = GUI_FIELD_TEXT_MAX + 1;

// The tree's VIDs as "1-3,7,9-10" into text; a list longer than the
// buffer is cut at its end.
void vlanListText_f(uint32_t tree, char *text, uint32_t size)
{
    text[0] = '\0';
    uint32_t used = 0;
    uint32_t last = 0;
    for (uint32_t first = mstpVlanMapRunNext(tree, 0, &last); first != 0 && used + 1 < size;
         first = mstpVlanMapRunNext(tree, last, &last)) {
        const char *separator = used != 0 ? "," : "";
        used += last == first ? utlSnprint(text + used, size - used, "%s%u", separator, first)
                              : utlSnprint(text + used, size - used, "%s%u-%u", separator, first, last);
    }
}

void vlanListField_f(uint32_t field, uint32_t tree)
{
    char text[VLAN_LIST_SIZE];
    vlanListText_f(tree, text, sizeof text);
    guiAddText(field, text);
}

// The topology change fields of a tree: the flag, the seconds since the
// last change and the count.
void topologyChangeFields_f(const mstpTreeT *tree, uint32_t flagField, uint32_t sinceField, uint32_t countField)
{
    const mstpTopologyChangeT &change = tree->topologyChange;
    const uint32_t now = sysUptimeTicksGet() / UPTIME_TICKS_PER_SECOND;
    guiAddText(flagField, change.current != 0 ? "TRUE" : "FALSE");
    guiAddNumber(sinceField, now - change.lastChange);
    guiAddNumber(countField, change.count);
}

void bridgeObject_f()
{
    const mstpConfigIdT *id = mstpConfigIdGet();
    const mstpTimesT &times = mstpCistGet()->bridgeTimes;
    // The name field holds 32 octets and no NUL when it is full.
    char name[MSTP_CONFIG_NAME_SIZE + 1];
    std::memcpy(name, id->name, MSTP_CONFIG_NAME_SIZE);
    name[MSTP_CONFIG_NAME_SIZE] = '\0';
    mstpGuiStart(MSTP_GUI_BRIDGE);
    guiAddText(103, name);
    guiAddNumberShort(104, mstpGet16(id->revisionLevel));
    guiAddNumberByte(105, id->formatSelector);
    guiAddText(106, mstpShowVersionName(mstpForceVersionGet()));
    mstpGuiTextf(107, " 0x%H", id->digest, MSTP_DIGEST_SIZE);
    guiAddFlag(102, mstpStaticVlansGet());
    guiAddNumberShort(215, times.helloTime);
    guiAddNumberShort(216, times.forwardDelay);
    guiAddNumberShort(217, times.remainingHops);
    guiAddNumberShort(218, times.maxAge);
    guiAddFlag(101, mstpEnabledGet());
    mstpGuiEnd();
}

// The CIST's root port as its display number; the port number of a port
// identifier is the port number plus 1.
void rootPortField_f(const mstpTreeT *cist)
{
    const uint32_t number = mstpGet16(cist->rootPriority.receivingPortId) & 0x0FFFu;
    if (mstpShowBridgeRole(MSTP_CIST_ID) == MSTP_BRIDGE_ROLE_ROOT || number == 0)
        guiAddText(208, "N/A");
    else
        mstpGuiTextf(208, "%u", switchPortGetDisplayNum(number - 1));
}

void cistObject_f()
{
    const mstpTreeT *cist = mstpCistGet();
    const mstpPriorityVectorT &root = cist->rootPriority;
    mstpGuiStart(MSTP_GUI_CIST);
    guiAddNumberShort(201, mstpShowIdPriority(cist->bridgeId));
    mstpGuiBridgeId(202, cist->bridgeId);
    guiAddText(203, mstpShowBridgeRoleName(MSTP_CIST_ID));
    mstpGuiBridgeId(204, root.rootId);
    vlanListField_f(205, MSTP_CIST_ID);
    mstpGuiBridgeId(206, root.regionalRootId);
    mstpGuiBridgeId(207, root.designatedBridgeId);
    rootPortField_f(cist);
    guiAddNumber(209, mstpGet32(root.externalRootPathCost));
    guiAddNumber(210, mstpGet32(root.internalRootPathCost));
    guiAddNumberShort(211, cist->rootTimes.helloTime);
    guiAddNumberShort(212, cist->rootTimes.forwardDelay);
    guiAddNumberShort(213, cist->rootTimes.remainingHops);
    guiAddNumberShort(214, cist->rootTimes.maxAge);
    guiAddNumberShort(215, cist->bridgeTimes.helloTime);
    guiAddNumberShort(216, cist->bridgeTimes.forwardDelay);
    guiAddNumberShort(217, cist->bridgeTimes.remainingHops);
    guiAddNumberShort(218, cist->bridgeTimes.maxAge);
    topologyChangeFields_f(cist, 220, 219, 221);
    mstpGuiEnd();
}

void mstiObject_f(const mstpTreeT *msti)
{
    const mstpPriorityVectorT &root = msti->rootPriority;
    mstpGuiStart(MSTP_GUI_MSTI);
    guiAddNumber(301, msti->mstiId);
    mstpGuiBridgeId(302, msti->bridgeId);
    guiAddText(303, mstpShowBridgeRoleName(msti->mstiId));
    guiAddNumberShort(304, mstpShowIdPriority(msti->bridgeId));
    vlanListField_f(305, msti->mstiId);
    mstpGuiBridgeId(306, root.regionalRootId);
    mstpGuiBridgeId(307, root.designatedBridgeId);
    guiAddNumber(308, mstpGet32(root.internalRootPathCost));
    topologyChangeFields_f(msti, 310, 309, 311);
    mstpGuiEnd();
}

}  // namespace

void mstpGuiStart(uint8_t type)
{
    guiStartObject(MSTP_MODULE_ID, type);
}

void mstpGuiEnd()
{
    guiEndObject();
    guiYieldCheck();
}

void mstpGuiTextf(uint32_t field, const char *format, ...)
{
    char text[MSTP_GUI_TEXT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    utlSnprintV(text, sizeof text, format, arguments);
    va_end(arguments);
    guiAddText(field, text);
}

void mstpGuiBridgeId(uint32_t field, const mstpBridgeIdT &id)
{
    mstpGuiTextf(field, "%u : %E", mstpShowIdPriority(id), id.mac);
}

uint32_t mstpGuiPage(uint8_t type)
{
    switch (type) {
    case MSTP_GUI_BRIDGE:
        bridgeObject_f();
        return 1;
    case MSTP_GUI_CIST:
        cistObject_f();
        return 1;
    case MSTP_GUI_CIST_PORT:
        mstpGuiCistPortObjects();
        return 1;
    case MSTP_GUI_MSTI:
        for (const mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti))
            mstiObject_f(msti);
        return 1;
    case MSTP_GUI_MSTI_PORT:
        for (const mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti))
            mstpGuiMstiPortObjects(msti);
        return 1;
    case MSTP_GUI_COUNTERS:
        mstpGuiCounterObjects();
        return 1;
    default:
        return 0;
    }
}
