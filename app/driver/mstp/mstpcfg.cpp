// MSTP's configuration writer: the settings that differ from the defaults,
// written back as MSTP commands in the order a replay needs them (the CIST
// and its ports, migration checks, each MSTI with its VLANs and ports, the
// bridge settings) and ENABLE MSTP last. The configuration name is written
// in double quotes, so that a name ending in a blank replays to the same
// name; an MSTI's VLANs are written by mstpcfgvlan.cpp.
#include <cstdarg>
#include <cstring>

#include "mstpint.h"
#include "utllayout.h"
#include "utlsprint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t BRIDGE_PRIORITY_MASK = 0xF000;
// The parts of one line, added as they apply: a port or bridge line has
// at most six short parts and the quoted 32-octet name.
constexpr uint32_t PARTS_SIZE = 160;
constexpr uint32_t MAC_TEXT_SIZE = 24;

// The optional parts of a line, gathered before the line is printed.
struct partsT {
    char text[PARTS_SIZE];
    uint32_t used;
};

void partAdd_f(partsT *parts, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // The bounded print keeps the text and its NUL inside the buffer.
    parts->used += utlSnprintV(parts->text + parts->used, PARTS_SIZE - parts->used, format, args);
    va_end(args);
}

uint32_t displayNum_f(absPortNumT port)
{
    return switchPortGetDisplayNum(port);
}

uint32_t bridgePriority_f(const mstpTreeT *tree)
{
    return mstpGet16(tree->bridgeId.priority) & BRIDGE_PRIORITY_MASK;
}

bool userDisabled_f(const mstpTreePortT *treePort)
{
    return (treePort->vars.disableReasons & MSTP_REASON_USER) != 0;
}

// The ports of scope 3 that MSTP holds, in order.
bool portNext_f(absPortNumT *cursor, absPortNumT *port)
{
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, cursor, port) != 0) {
        if (mstpPortValid(*port))
            return true;
    }
    return false;
}

void cistPriority_f(utlPrintHandleT out)
{
    const uint32_t priority = bridgePriority_f(mstpCistGet());
    if (priority != MSTP_DEFAULT_BRIDGE_PRIORITY)
        utlPrint(out, "set %z %z %z=%u\r\n", "MSTP", "CIST", "PRIORITY", priority);
}

void cistPort_f(utlPrintHandleT out, absPortNumT port)
{
    const mstpTreePortT *treePort = mstpCistPortGet(port);
    const mstpPortT *record = mstpPortGet(port);
    if (treePort == nullptr || record == nullptr)
        return;
    const uint32_t display = displayNum_f(port);
    partsT parts{};
    if (treePort->portPriority != MSTP_DEFAULT_PORT_PRIORITY)
        partAdd_f(&parts, "%z=%u ", "PRIORITY", treePort->portPriority);
    if ((treePort->pathCostFlags & MSTP_COST_EXTERNAL_USER) != 0)
        partAdd_f(&parts, "%z=%u ", "EXTPATHCOST", treePort->externalPathCost);
    if ((treePort->pathCostFlags & MSTP_COST_INTERNAL_USER) != 0)
        partAdd_f(&parts, "%z=%u ", "INTPATHCOST", treePort->internalPathCost);
    if (record->adminEdge != 0)
        partAdd_f(&parts, "%z=%z ", "EDGEPORT", "TRUE");
    if (record->adminPointToPointMAC != MSTP_P2P_AUTO)
        partAdd_f(&parts, "%z=%z ", "POINTTOPOINT", record->adminPointToPointMAC != 0 ? "TRUE" : "FALSE");
    if (parts.used != 0)
        utlPrint(out, "set %z %z %z=%u %s \r\n", "MSTP", "CIST", "PORT", display, parts.text);
    if (userDisabled_f(treePort))
        utlPrint(out, "%s %z %z %z=%u\r\n", "disable", "MSTP", "CIST", "PORT", display);
}

void migrationChecks_f(utlPrintHandleT out)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (portNext_f(&cursor, &port)) {
        if (mstpPortGet(port)->mcheck != 0)
            utlPrint(out, "activate %z %z %z=%u\r\n", "MSTP", "MIGRATIONCHECK", "PORT", displayNum_f(port));
    }
}

void mstiPort_f(utlPrintHandleT out, const mstpTreeT *msti, absPortNumT port)
{
    const mstpTreePortT *treePort = mstpMstiPortGet(msti->mstiId, port);
    if (treePort == nullptr)
        return;
    const uint32_t display = displayNum_f(port);
    partsT parts{};
    if (treePort->portPriority != MSTP_DEFAULT_PORT_PRIORITY)
        partAdd_f(&parts, "%z=%u ", "PRIORITY", treePort->portPriority);
    if ((treePort->pathCostFlags & MSTP_COST_INTERNAL_USER) != 0)
        partAdd_f(&parts, "%z=%u ", "PATHCOST", treePort->internalPathCost);
    if (parts.used != 0)
        utlPrint(out, "set %z %z=%u %z=%u %s \r\n", "MSTP", "MSTI", msti->mstiId, "PORT", display, parts.text);
    if (userDisabled_f(treePort))
        utlPrint(out, "%s %z %z=%u %z=%u\r\n", "disable", "MSTP", "MSTI", msti->mstiId, "PORT", display);
}

void msti_f(utlPrintHandleT out, const mstpTreeT *msti)
{
    utlPrint(out, "create %z %z=%u ", "MSTP", "MSTI", msti->mstiId);
    const uint32_t priority = bridgePriority_f(msti);
    if (priority != MSTP_DEFAULT_BRIDGE_PRIORITY)
        utlPrint(out, "%z=%u", "PRIORITY", priority);
    utlPrint(out, "\r\n");
    mstpConfigVlansWrite(out, msti->mstiId);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (portNext_f(&cursor, &port))
        mstiPort_f(out, msti, port);
}

// The stored name (32 octets, NUL-padded) against the switch MAC text that
// a bridge starts with: a name equal to it in any letter case is the default.
void configName_f(partsT *parts)
{
    char name[MSTP_CONFIG_NAME_SIZE + 1] = {};
    std::memcpy(name, mstpConfigIdGet()->name, MSTP_CONFIG_NAME_SIZE);
    char mac[MAC_TEXT_SIZE] = {};
    utlSnprint(mac, sizeof mac, "%E", switchGetMacAddress());
    if (name[0] == '\0' || utlStringCaseCompare(name, mac) == 0)
        return;
    // A name the commands took ends, at most, in a character they do not
    // test; a double quote there cannot stand inside quotes, but unquoted
    // it is read as it is, the characters before it being plain ones.
    const size_t length = std::strlen(name);
    if (name[length - 1] == '"')
        partAdd_f(parts, "%z=%s ", "CONFIGNAME", name);
    else
        partAdd_f(parts, "%z=\"%s\" ", "CONFIGNAME", name);
}

void bridge_f(utlPrintHandleT out)
{
    partsT parts{};
    configName_f(&parts);
    const uint32_t revision = mstpGet16(mstpConfigIdGet()->revisionLevel);
    if (revision != 0)
        partAdd_f(&parts, "%z=%u ", "REVISIONLEVEL", revision);
    const uint32_t version = mstpForceVersionGet();
    if (version == MSTP_FORCE_STP || version == MSTP_FORCE_RSTP)
        partAdd_f(&parts, "%z=%z ", "PROTOCOLVERSION", version == MSTP_FORCE_STP ? "STP" : "RSTP");
    if (mstpStaticVlansGet() != 0)
        partAdd_f(&parts, "%z=%z ", "STATICVLANS", "TRUE");
    const mstpTimesT *times = mstpCistTimesGet();
    if (times->helloTime != MSTP_DEFAULT_HELLO_TIME)
        partAdd_f(&parts, "%z=%u ", "HELLOTIME", times->helloTime);
    if (times->forwardDelay != MSTP_DEFAULT_FORWARD_DELAY)
        partAdd_f(&parts, "%z=%u ", "FORWARDDELAY", times->forwardDelay);
    if (times->maxAge != MSTP_DEFAULT_MAX_AGE)
        partAdd_f(&parts, "%z=%u ", "MAXAGE", times->maxAge);
    if (times->remainingHops != MSTP_DEFAULT_MAX_HOPS)
        partAdd_f(&parts, "%z=%u ", "MAXHOPS", times->remainingHops);
    if (parts.used != 0)
        utlPrint(out, "set %z %s \r\n", "MSTP", parts.text);
}

}  // namespace

void mstpConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeaderModule(out, MSTP_MODULE_ID);
    cistPriority_f(out);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (portNext_f(&cursor, &port))
        cistPort_f(out, port);
    migrationChecks_f(out);
    for (const mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti))
        msti_f(out, msti);
    bridge_f(out);
    if (mstpEnabledGet() != 0)
        utlPrint(out, "enable %z \r\n", "MSTP");
}
