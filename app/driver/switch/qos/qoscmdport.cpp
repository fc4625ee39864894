// SET QOS PORT: the policy a port uses, its default queue, forced default
// queue and RED curve, and the settings of its egress queues. The ports are
// visited in the switch's port order; a trunk takes its policy through its
// first selected member, and a policy that a port refuses is taken off the
// ports this command gave it to before.
#include "qoscmdobjint.h"
#include "qoscmdshowint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "qosport.h"
#include "qosshow.h"
#include "swiportop.h"
#include "swistatic.h"
#include "switrunk.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_ALREADY_ASSIGNED = 276;
constexpr uint32_t MSG_TRUNK_GROUPS = 278;
constexpr uint32_t MSG_IN_PORT_GROUP = 289;
constexpr uint32_t MSG_RATE_ROUNDED = 293;
constexpr uint32_t CMSG_ROUNDED = 80;
constexpr uint32_t LENGTH_STEP = 16;
constexpr absPortNumT PORT_CURSOR_START = 0x0FFFFFFF;

bool selected_f(const qosCmdParamsT &block, absPortNumT port)
{
    return block.portCount == 0 || switchPortMapIsMember(&block.portMap, port) != 0;
}

// Every selected port in the switch's port order; stops when each answers false.
template <typename F>
bool eachSelected_f(const qosCmdParamsT &block, F each)
{
    absPortNumT cursor = PORT_CURSOR_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0)
        if (selected_f(block, port) && !each(port))
            return false;
    return true;
}

// The trunks of the selection must not split a QoS port group. A trunk
// member whose trunk cannot be read ends the command without a message.
bool trunksWhole_f(const cmdContextT *context, const qosCmdParamsT &block)
{
    return eachSelected_f(block, [&](absPortNumT port) {
        if (switchPortInTrunk(port) == 0)
            return true;
        const switchTrunkT *trunk = switchPortGetTrunk(port);
        switchPortMapT members{};
        if (trunk == nullptr || switchPortGetTrunkPortMap(port, &members) == 0)
            return false;
        if (switchTrunkMembersSameGroup(&members, trunk) != 0)
            return true;
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_TRUNK_GROUPS);
        return false;
    });
}

// A trunk member's policy goes through the first selected member of its
// trunk: 1 when the port is that member (or in no trunk), 0 when it is
// skipped, -1 when its trunk cannot be read.
int32_t trunkLead_f(const qosCmdParamsT &block, absPortNumT port)
{
    if (switchPortInTrunk(port) == 0)
        return 1;
    switchPortMapT members{};
    if (switchPortGetTrunkPortMap(port, &members) == 0)
        return -1;
    absPortNumT first = PORT_CURSOR_START;
    absPortNumT cursor = PORT_CURSOR_START;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &first) != 0)
        if (switchPortMapIsMember(&members, first) != 0 && selected_f(block, first))
            break;
    if (first == port)
        return 1;
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:port %P skipped, not first in trunk", switchPortGetDisplayNum(port));
    return 0;
}

// The policy step of one port; attached collects the ports this command
// gave the policy to, for the rollback.
bool portPolicy_f(const cmdContextT *context, const qosCmdParamsT &block, absPortNumT port, switchPortMapT *attached)
{
    const uint32_t display = switchPortGetDisplayNum(port);
    uint32_t group = 0;
    if (qosPortGroupOfPort(port, &group) == 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_IN_PORT_GROUP, display, group);
        return false;
    }
    const int32_t lead = trunkLead_f(block, port);
    if (lead <= 0)
        return lead == 0;
    const uint32_t policy = block.policy;
    const qosPortLinkT *link = qosPortLinkFind(qosKey(port));
    if (policy != QOS_NONE && link != nullptr && link->policy == qosKey(policy)) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_ALREADY_ASSIGNED, policy, "PORT", display);
        return true;
    }
    if (policy == QOS_NONE)
        return qosCmdObjApplied(context, qosPortPolicyDetach(context->handle, port));
    const int32_t result = qosPortPolicyAttach(context->handle, port, policy);
    if (result >= 0) {
        switchPortMapAddPort(attached, port);
        return true;
    }
    absPortNumT cursor = PORT_CURSOR_START;
    while (switchPortMapGetNextPort(attached, &cursor) == 0)
        qosPortPolicyDetach(0, cursor);
    return qosCmdObjApplied(context, result);
}

bool portQueue_f(const cmdContextT *context, const qosCmdParamsT &block, absPortNumT port)
{
    const qosPortQueueT settings{
        qosCmdSeen(block, QOS_P_DEFAULTQUEUE) ? block.defaultQueue : QOS_NOT_SET,
        qosCmdSeen(block, QOS_P_FORCEDEFQUEUE) ? block.forceDefaultQueue : QOS_NOT_SET,
        qosCmdSeen(block, QOS_P_RED) ? block.portRedId : QOS_NOT_SET,
        port,
    };
    if (settings.defaultQueue != QOS_NOT_SET)
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:port = %u, defaultQueue=%u ", port, settings.defaultQueue);
    if (settings.forceDefaultQueue != QOS_NOT_SET)
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:port = %u, forceDefQueue = %s ", port,
                 settings.forceDefaultQueue == 1 ? "ON" : "OFF");
    if (settings.redId != QOS_NOT_SET)
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:port = %u, redId = %u", port, settings.redId);
    return qosCmdObjApplied(context, qosPortQueueParamsSet(context->handle, &settings));
}

// POLICY, DEFAULTQUEUE, FORCEDEFQUEUE and RED, whichever of them is on the
// line: the trunk check first, then port by port, then the ingress
// filtering of every port named.
int32_t portSet_f(cmdContextT *context)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    if (!trunksWhole_f(context, *block))
        return qosCmdObjFailed(block);
    const bool policy = qosCmdSeen(*block, QOS_P_POLICY);
    const bool queue = qosCmdSeen(*block, QOS_P_DEFAULTQUEUE) || qosCmdSeen(*block, QOS_P_FORCEDEFQUEUE) ||
                       qosCmdSeen(*block, QOS_P_RED);
    switchPortMapT attached{};
    const bool done = eachSelected_f(*block, [&](absPortNumT port) {
        return (!policy || portPolicy_f(context, *block, port, &attached)) &&
               (!queue || portQueue_f(context, *block, port));
    });
    if (!done)
        return qosCmdObjFailed(block);
    bool filtered = true;
    absPortNumT cursor = PORT_CURSOR_START;
    while (switchPortMapGetNextPort(&block->portMap, &cursor) == 0)
        if (qosPortIngressFilterUpdate(cursor) < 0)
            filtered = false;
    if (!filtered) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
        return qosCmdObjFailed(block);
    }
    return qosCmdObjDone(context, block);
}

// The length in steps of 16, rounded up with common message 80; every port
// named must be one whose queues take a length.
bool length_f(const cmdContextT *context, const qosCmdParamsT &block, uint32_t *length)
{
    *length = QOS_NOT_SET;
    if (!qosCmdSeen(block, QOS_P_LENGTH))
        return true;
    *length = block.length;
    if (*length % LENGTH_STEP != 0) {
        *length += LENGTH_STEP - *length % LENGTH_STEP;
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_INFO, CMSG_ROUNDED, "LENGTH", *length);
    }
    absPortNumT cursor = PORT_CURSOR_START;
    while (switchPortMapGetNextPort(&block.portMap, &cursor) == 0) {
        if (switchPortIsFastOnly(cursor) == 0 && switchPortIsGigCapable(cursor) == 0 &&
            switchPortIs10GigCapable(cursor) == 0) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
            return false;
        }
    }
    return true;
}

void egressTrace_f(const qosEgressQueueParamsT &record)
{
    if ((qosDebugFlags_g & QOS_DEBUG_COMMAND) == 0)
        return;
    for (uint32_t q = 0; q < QOS_QUEUES; ++q)
        if (record.queues[q] != QOS_NOT_SET)
            qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:egressQueueNum = %u", q);
    const qosEgressQueueT &v = record.values;
    if (v.length != QOS_NOT_SET)
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:length = %u", v.length);
    if (v.maxBandwidth == QOS_NONE) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:maxBandwidth = none");
    } else if (v.maxBandwidth != QOS_NOT_SET) {
        const utlPrintValueT rate = qosRateValue(v.maxBandwidth);
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:maxBandwidth = %R", &rate);
    }
    static const char *const SCHEDULERS[3] = {"STRICT", "WRR1", "WRR2"};
    if (v.scheduler < 3)
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:scheduler = %s", SCHEDULERS[v.scheduler]);
    if (v.wrrWeight != QOS_NOT_SET)
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:wrrWeight = %u", v.wrrWeight);
}

}  // namespace

int32_t qosCmdPortPolicySet(cmdContextT *context, const utlCmdRecordT *)
{
    return portSet_f(context);
}

int32_t qosCmdPortQueueSet(cmdContextT *context, const utlCmdRecordT *)
{
    return portSet_f(context);
}

int32_t qosCmdPortEgressQueueSet(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    const bool bandwidth = qosCmdSeen(*block, QOS_P_MAXBANDWIDTH);
    const bool scheduler = qosCmdSeen(*block, QOS_P_SCHEDULER);
    const bool weight = qosCmdSeen(*block, QOS_P_WRRWEIGHT);
    if (!qosCmdSeen(*block, QOS_P_LENGTH) && !bandwidth && !scheduler && !weight) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MUST_SPECIFY,
                  "at least one of LENGTH, MAXBANDWIDTH, SCHEDULER or WRRWEIGHT");
        return qosCmdObjFailed(block);
    }
    qosEgressQueueParamsT record{};
    // The queues of the EGRESSQUEUE value, all eight without one.
    if (!qosCmdSelectionBuild(context, block->thirdList, qosCmdValued(*block, QOS_P_EGRESSQUEUE), record.queues,
                              "EGRESSQUEUE", nullptr) ||
        !length_f(context, *block, &record.values.length))
        return qosCmdObjFailed(block);
    record.values.maxBandwidth = bandwidth ? block->maxBandwidth : QOS_NOT_SET;
    record.values.scheduler = scheduler ? block->scheduler : QOS_NOT_SET;
    record.values.wrrWeight = weight ? block->wrrWeight : QOS_NOT_SET;
    const bool done = eachSelected_f(*block, [&](absPortNumT port) {
        qosEgressQueueParamsT forPort = record;
        forPort.port = port;
        const uint32_t requested = record.values.maxBandwidth;
        uint32_t rounded = 0;
        if (requested != QOS_NOT_SET && requested != QOS_NONE && switchPortRateRound(port, requested, &rounded) == 0 &&
            rounded != requested) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_RATE_ROUNDED, "MAXBANDWIDTH", rounded,
                      switchPortGetDisplayNum(port));
            forPort.values.maxBandwidth = rounded;
        }
        egressTrace_f(forPort);
        return qosCmdObjApplied(context, qosEgressQueueParamsSet(context->handle, &forPort));
    });
    if (!done)
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}
