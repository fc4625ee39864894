// The action and storm protection parameters of CREATE and SET QOS
// POLICY, TRAFFICCLASS and FLOWGROUP: the checks print the operator's
// messages, the copies move the block's words into the parameter record.
#include <cstdarg>

#include "class.h"
#include "cmd.h"
#include "qoscmd.h"
#include "qoscmdint.h"
#include "qosmsg.h"
#include "swi.h"
#include "utlmsg.h"
#include "vlan.h"

namespace {

void print_f(uint32_t handle, uint32_t module, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, module, number), arguments);
    va_end(arguments);
}

void error_f(uint32_t handle, uint32_t number, const char *name)
{
    print_f(handle, QOS_MODULE_ID, UTL_MSG_SEVERITY_ERROR, number, name);
}

constexpr uint32_t SWITCH_MSG_NO_PORT_f = 258;
constexpr uint32_t VLAN_MSG_NO_VLAN_f = 262;
constexpr uint32_t VLAN_MSG_NOT_MEMBER_f = 269;
constexpr uint32_t ENHANCED_QOSCOUNTERS_f = 1;
constexpr uint32_t WINDOW_STEP_f = 100;

bool has_f(uint32_t flags, uint32_t flag)
{
    return (flags & flag) != 0;
}

// SENDVLANPORT needs a VLAN that exists and a port that is one of its members.
int32_t sendVlanPortCheck_f(const qosCmdParamsT &block, uint32_t handle)
{
    if (!qosCmdSeen(block, QOS_P_VLAN)) {
        error_f(handle, QOS_CMD_MSG_REQUIRED, "VLAN");
        return QOS_HW_FULL;
    }
    if (!qosCmdSeen(block, QOS_P_PORT)) {
        error_f(handle, QOS_CMD_MSG_REQUIRED, "PORT");
        return QOS_HW_FULL;
    }
    if (vlanGetVlanPt(block.actionVlan) == nullptr) {
        print_f(handle, VLAN_MODULE_ID, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NO_VLAN_f);
        return QOS_HW_FULL;
    }
    const absPortNumT last = switchGetLastPortNum();
    if (block.actionPort > last) {
        print_f(handle, SWITCH_MODULE_ID, UTL_MSG_SEVERITY_ERROR, SWITCH_MSG_NO_PORT_f, block.actionPort, last);
        return QOS_HW_FULL;
    }
    if (vlanIsPortTagged(block.actionVlan, block.actionPort) == 0 &&
        vlanIsPortUntagged(block.actionVlan, block.actionPort) == 0) {
        print_f(handle, VLAN_MODULE_ID, UTL_MSG_SEVERITY_ERROR, VLAN_MSG_NOT_MEMBER_f, block.actionPort);
        return QOS_HW_FULL;
    }
    return 0;
}

const char *kindName_f(uint32_t kind)
{
    switch (kind) {
    case QOS_CMD_KIND_POLICY:
        return "POLICY";
    case QOS_CMD_KIND_TRAFFIC_CLASS:
        return "TRAFFICCLASS";
    case QOS_CMD_KIND_FLOW_GROUP:
        return "FLOWGROUP";
    default:
        return nullptr;
    }
}

void actionTrace_f(const qosActionT &action, const char *name)
{
    constexpr struct {
        uint32_t flag;
        const char *text;
    } flags_f[] = {{QOS_ACTION_NONE, "NONE"},
                   {QOS_ACTION_FORWARD, "FORWARD"},
                   {QOS_ACTION_DISCARD, "DISCARD"},
                   {QOS_ACTION_SENDMIRROR, "SENDMIRROR"},
                   {QOS_ACTION_SENDVLANPORT, "SENDVLANPORT"}};
    for (const auto &flag : flags_f)
        if (has_f(action.flags, flag.flag))
            qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s action has been set to %s", name, flag.text);
    if (has_f(action.flags, QOS_ACTION_SENDVLANPORT)) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s vlan has been set to %u", name, action.vlan);
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s port has been set to %u", name, action.port);
    }
}

bool stormGiven_f(const qosCmdParamsT &block)
{
    for (uint32_t id = QOS_P_STORMACTION; id <= QOS_P_STORMWINDOW; ++id)
        if (qosCmdSeen(block, id))
            return true;
    return false;
}

// The objects the storm parameters are for: policies or traffic classes.
bool policies_f(const qosCmdParamsT &block)
{
    return qosCmdSeen(block, QOS_P_POLICY);
}

const qosCmdListT &objects_f(const qosCmdParamsT &block)
{
    return policies_f(block) ? block.firstList : block.secondList;
}

// The object's storm settings as they are now; false when it does not exist.
bool presentStorm_f(bool policy, uint32_t number, qosStormT *storm)
{
    if (policy) {
        const qosPolicyT *record = qosPolicyFind(qosKey(number));
        if (record == nullptr)
            return false;
        *storm = record->p.dtcStorm;
        return true;
    }
    const qosTrafficClassT *record = qosTrafficClassFind(qosKey(number));
    if (record == nullptr)
        return false;
    *storm = record->p.storm;
    return true;
}

// Enabling needs a rate and a window, given now or present already.
int32_t enableCheck_f(const qosCmdParamsT &block, uint32_t mode)
{
    const bool policy = policies_f(block);
    const qosCmdListT &list = objects_f(block);
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0) {
        qosStormT present{QOS_CMD_STORM_STATUS_NOT_GIVEN, QOS_CMD_STORM_ACTION_NOT_GIVEN, QOS_NONE, QOS_NONE,
                          QOS_NONE};
        if (mode == QOS_CMD_SET && !presentStorm_f(policy, number, &present))
            return QOS_NO_SUCH_GROUP;
        const uint32_t handle = cmdCurrentTtyGet();
        if (!qosCmdSeen(block, QOS_P_STORMRATE) && (mode == QOS_CMD_CREATE || present.rate == QOS_NONE)) {
            error_f(handle, QOS_CMD_MSG_REQUIRED, policy ? "DTCSTORMRATE" : "STORMRATE");
            return QOS_HW_FULL;
        }
        if (!qosCmdSeen(block, QOS_P_STORMWINDOW) && (mode == QOS_CMD_CREATE || present.window == QOS_NONE)) {
            error_f(handle, QOS_CMD_MSG_REQUIRED, policy ? "DTCSTORMWINDOW" : "STORMWINDOW");
            return QOS_HW_FULL;
        }
    }
    return 0;
}

// A SET that leaves a class enabled with VLANDISABLE needs a VID classifier.
int32_t vlanDisableSetCheck_f(const qosCmdParamsT &block)
{
    if (!qosCmdSeen(block, QOS_P_STORMSTATUS) && !qosCmdSeen(block, QOS_P_STORMACTION))
        return 0;
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(block.secondList, &cursor, &number) != 0) {
        qosStormT present{};
        if (!presentStorm_f(false, number, &present))
            return QOS_NO_SUCH_GROUP;
        const uint32_t status = qosCmdSeen(block, QOS_P_STORMSTATUS) ? block.stormStatus : present.status;
        const uint32_t action = qosCmdSeen(block, QOS_P_STORMACTION) ? block.stormAction : present.action;
        if (status != QOS_CMD_STORM_ENABLE || action != QOS_CMD_STORM_ACTION_VLANDISABLE)
            continue;
        const int32_t result = qosCmdStormVlanDisableCheck(number, 1);
        if (result == QOS_NO_SUCH_GROUP)
            return QOS_NO_SUCH_GROUP;
        if (result < 0) {
            if (result != QOS_HW_FULL)
                error_f(cmdCurrentTtyGet(), QOS_CMD_MSG_FAILED, nullptr);
            return QOS_FAILED;
        }
    }
    return 0;
}

}  // namespace

int32_t qosCmdActionCheck(qosCmdParamsT *block, uint32_t handle)
{
    if (!qosCmdSeen(*block, QOS_P_ACTION))
        return 0;
    const uint32_t flags = block->actionFlags;
    constexpr uint32_t others = QOS_ACTION_FORWARD | QOS_ACTION_DISCARD | QOS_ACTION_SENDMIRROR | QOS_ACTION_SENDVLANPORT;
    if (has_f(flags, QOS_ACTION_NONE)) {
        if (has_f(flags, others)) {
            error_f(handle, QOS_CMD_MSG_COMBINATION, "ACTION");
            return QOS_HW_FULL;
        }
        if (qosCmdSeen(*block, QOS_P_POLICY) || qosCmdSeen(*block, QOS_P_TRAFFICCLASS)) {
            error_f(handle, QOS_CMD_MSG_VALUE_NOT_ALLOWED, "ACTION");
            return QOS_HW_FULL;
        }
    }
    if (has_f(flags, QOS_ACTION_FORWARD)) {
        if (has_f(flags, QOS_ACTION_DISCARD | QOS_ACTION_SENDVLANPORT)) {
            error_f(handle, QOS_CMD_MSG_COMBINATION, "ACTION");
            return QOS_HW_FULL;
        }
        if (has_f(flags, QOS_ACTION_SENDMIRROR)) {
            print_f(handle, QOS_MODULE_ID, UTL_MSG_SEVERITY_INFO, QOS_CMD_MSG_IGNORED, "ACTION", "FORWARD");
            block->actionFlags &= ~QOS_ACTION_FORWARD;
        }
    }
    if (has_f(flags, QOS_ACTION_DISCARD) && has_f(flags, QOS_ACTION_SENDMIRROR | QOS_ACTION_SENDVLANPORT)) {
        error_f(handle, QOS_CMD_MSG_COMBINATION, "ACTION");
        return QOS_HW_FULL;
    }
    if (has_f(flags, QOS_ACTION_SENDVLANPORT))
        return sendVlanPortCheck_f(*block, handle);
    if (qosCmdSeen(*block, QOS_P_VLAN)) {
        error_f(handle, QOS_CMD_MSG_MORE_PARAMETERS, "VLAN");
        return QOS_HW_FULL;
    }
    if (qosCmdSeen(*block, QOS_P_PORT)) {
        error_f(handle, QOS_CMD_MSG_MORE_PARAMETERS, "PORT");
        return QOS_HW_FULL;
    }
    return 0;
}

int32_t qosCmdActionCopy(qosActionT *action, const qosCmdParamsT *block, uint32_t kind)
{
    const char *name = kindName_f(kind);
    if (name == nullptr) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS\t CMD:Could not set action");
        return QOS_FAILED;
    }
    action->flags = block->actionFlags;
    action->vlan = block->actionVlan;
    action->port = block->actionPort;
    if (kind == QOS_CMD_KIND_FLOW_GROUP) {
        if (has_f(action->flags, QOS_ACTION_GIVEN_MASK))
            action->flags &= ~QOS_ACTION_NONE;
        else
            action->flags |= QOS_ACTION_NONE;
    }
    actionTrace_f(*action, name);
    return 0;
}

int32_t qosCmdStormCheck(qosCmdParamsT *block, uint32_t mode)
{
    if (!stormGiven_f(*block))
        return 2;
    const bool enable = qosCmdSeen(*block, QOS_P_STORMSTATUS) && block->stormStatus == QOS_CMD_STORM_ENABLE;
    if (enable && switchEnhancedModeGet() != ENHANCED_QOSCOUNTERS_f) {
        print_f(cmdCurrentTtyGet(), QOS_MODULE_ID, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FEATURE,
                "QoS Storm Protection", "ENHANCEDMODE");
        return QOS_HW_FULL;
    }
    if (policies_f(*block) && qosCmdSeen(*block, QOS_P_STORMACTION) &&
        block->stormAction == QOS_CMD_STORM_ACTION_VLANDISABLE) {
        error_f(cmdCurrentTtyGet(), QOS_CMD_MSG_DTC_VLANDISABLE, nullptr);
        return QOS_HW_FULL;
    }
    if (enable) {
        if (const int32_t result = enableCheck_f(*block, mode); result < 0)
            return result;
    }
    if (!policies_f(*block) && mode == QOS_CMD_SET)
        return vlanDisableSetCheck_f(*block);
    return 0;
}

int32_t qosCmdStormCopy(qosStormT *storm, qosCmdParamsT *block)
{
    const bool policy = policies_f(*block);
    if (!policy && !qosCmdSeen(*block, QOS_P_TRAFFICCLASS))
        return QOS_FAILED;
    const char *name = policy ? "POLICY" : "TRAFFICCLASS";
    const uint32_t handle = cmdCurrentTtyGet();
    uint32_t &window = block->stormWindow;
    if (window != QOS_NOT_SET && window != QOS_NONE && window % WINDOW_STEP_f != 0) {
        window = (window + WINDOW_STEP_f / 2) / WINDOW_STEP_f * WINDOW_STEP_f;
        print_f(handle, QOS_MODULE_ID, UTL_MSG_SEVERITY_INFO, QOS_CMD_MSG_ROUNDED, "STORMWINDOW", window);
    }
    if (block->stormRate == QOS_NONE || window == QOS_NONE) {
        block->stormStatus = 0;
        block->stormRate = QOS_NONE;
        window = QOS_NONE;
        uint32_t cursor = 0;
        uint32_t number = 0;
        while (qosCmdListNext(objects_f(*block), &cursor, &number) != 0)
            print_f(handle, QOS_MODULE_ID, UTL_MSG_SEVERITY_INFO, QOS_CMD_MSG_DISABLED_ON, "STORMPROTECTION", name,
                    number);
    }
    storm->status = block->stormStatus;
    storm->action = block->stormAction;
    storm->rate = block->stormRate;
    storm->timeout = block->stormTimeout;
    storm->window = window;
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s storm status = %u", name, storm->status);
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s storm action = %u", name, storm->action);
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s storm rate = %u", name, storm->rate);
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s storm timeout = %u", name, storm->timeout);
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s storm window = %u", name, storm->window);
    return 0;
}

int32_t qosCmdStormVlanDisableCheck(uint32_t trafficClass, uint32_t force)
{
    qosTrace(QOS_DEBUG_COMMAND, "\r\nChecking TC %u for valid disable VLAN configuration", trafficClass);
    const qosTrafficClassT *record = qosTrafficClassFind(qosKey(trafficClass));
    if (record == nullptr)
        return QOS_NO_SUCH_GROUP;
    if (record->p.storm.action != QOS_CMD_STORM_ACTION_VLANDISABLE && force == 0) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nTC %u is not configured for disable VLAN storm protection", trafficClass);
        return 1;
    }
    uint32_t groupCursor = 0;
    const qosFlowGroupT *flowGroup = qosTrafficClassFlowGroupGetLast(record, &groupCursor);
    if (flowGroup == nullptr) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nTC %u has no flow groups", trafficClass);
        return 1;
    }
    bool classifiers = false;
    for (; flowGroup != nullptr; flowGroup = qosTrafficClassFlowGroupGetPrev(record, &groupCursor)) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nChecking FG %u", qosNumber(flowGroup->p.number));
        uint32_t cursor = 0;
        for (uint32_t rule = qosFlowGroupClassifierGetLast(flowGroup, &cursor); rule != 0;
             rule = qosFlowGroupClassifierGetPrev(flowGroup, &cursor)) {
            qosTrace(QOS_DEBUG_COMMAND, "\r\nChecking Classifier %u", rule);
            classRuleT copy{};
            if (classRuleGet(rule, &copy) == 0)
                return QOS_FAILED;
            if (copy.vlan != 0)
                return 0;
            classifiers = true;
        }
    }
    if (!classifiers)
        return 0;
    print_f(cmdCurrentTtyGet(), QOS_MODULE_ID, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NO_VID_CLASSIFIER, trafficClass);
    return QOS_HW_FULL;
}
