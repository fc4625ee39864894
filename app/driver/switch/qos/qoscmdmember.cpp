// ADD and DELETE QOS TRAFFICCLASS (flow groups into a traffic class) and
// ADD and DELETE QOS POLICY (traffic classes into a policy): one pattern,
// the two kinds told apart by a table. A member belongs to at most one
// parent; every listed number is checked before anything changes; an ADD
// that fails part-way takes out again what it added. A policy's ports
// follow its classes' storm actions with their ingress filtering.
#include "qoscmdobjint.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

struct memberKindT {
    const char *parentKeyword;
    const char *parentName;  // in the traces
    uint32_t qosCmdParamsT::*parent;
    qosCmdExistsFnT parentExists;
    uint32_t memberId;
    const char *memberKeyword;
    const char *memberName;
    uint32_t memberMax;
    qosCmdExistsFnT memberExists;
    uint32_t (*ownerGet)(uint32_t member, uint32_t *owner);
    uint32_t ownedMessage;
    uint32_t (*has)(uint32_t parent, uint32_t member);
    int32_t (*add)(uint32_t ctx, uint32_t parent, uint32_t member);
    int32_t (*remove)(uint32_t ctx, uint32_t parent, uint32_t member);
    int32_t (*removeAll)(uint32_t ctx, uint32_t parent);
    bool ingressFollows;
};

constexpr memberKindT trafficClassKind_f = {
    "TRAFFICCLASS",       "trafficclass",
    &qosCmdParamsT::trafficClass, qosTrafficClassExists,
    QOS_P_FLOWGROUP,      "FLOWGROUP",
    "flowgroup",          QOS_FLOW_GROUP_MAX,
    qosFlowGroupExists,   qosFlowGroupTrafficClassGet,
    QOS_CMD_MSG_FG_ASSIGNED,  qosTrafficClassHasFlowGroup,
    qosTrafficClassFlowGroupAdd, qosTrafficClassFlowGroupRemove,
    qosTrafficClassFlowGroupsRemoveAll, false,
};

constexpr memberKindT policyKind_f = {
    "POLICY",             "policy",
    &qosCmdParamsT::policy, qosPolicyExists,
    QOS_P_TRAFFICCLASS,   "TRAFFICCLASS",
    "trafficclass",       QOS_TRAFFIC_CLASS_MAX,
    qosTrafficClassExists, qosTrafficClassPolicyGet,
    QOS_CMD_MSG_TC_ASSIGNED,  qosPolicyHasTrafficClass,
    qosPolicyTrafficClassAdd, qosPolicyTrafficClassRemove,
    qosPolicyTrafficClassesRemoveAll, true,
};

// The line's block once it names members and an existing parent; null
// after the message, the lists given back.
qosCmdParamsT *lineChecked_f(cmdContextT *context, const memberKindT &kind)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return nullptr;
    const uint32_t parent = block->*kind.parent;
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s = %u", kind.parentName, parent);
    if (!qosCmdSeen(*block, kind.memberId)) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_REQUIRED, kind.memberKeyword);
    } else if (kind.parentExists(parent) == 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, kind.parentKeyword, parent);
    } else {
        return block;
    }
    qosCmdObjFailed(block);
    return nullptr;
}

// Every listed member in range and existing; for an ADD also in no parent yet.
bool membersChecked_f(const cmdContextT *context, const memberKindT &kind, const qosCmdListT &list, bool adding)
{
    uint32_t cursor = 0;
    uint32_t member = 0;
    while (qosCmdListNext(list, &cursor, &member) != 0) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s = %u", kind.memberName, member);
        if (!qosCmdObjNumberKnown(context, member, kind.memberKeyword, kind.memberMax, kind.memberExists))
            return false;
        uint32_t owner = 0;
        if (adding && kind.ownerGet(member, &owner) != 0) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, kind.ownedMessage, member, owner);
            return false;
        }
    }
    return true;
}

// Takes out, quietly, the members of the first count numbers of the list:
// before this command none of them had a parent.
void addUndo_f(const memberKindT &kind, uint32_t parent, const qosCmdListT &list, uint32_t count)
{
    uint32_t cursor = 0;
    uint32_t member = 0;
    for (uint32_t index = 0; index < count && qosCmdListNext(list, &cursor, &member) != 0; ++index) {
        if (kind.has(parent, member) != 0)
            kind.remove(0, parent, member);
    }
}

// The end of a change of the parent's members: a policy's ports follow.
int32_t changed_f(const cmdContextT *context, const memberKindT &kind, qosCmdParamsT *block, uint32_t parent)
{
    if (kind.ingressFollows && !qosCmdObjIngressFilterFollow(parent)) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
        return qosCmdObjFailed(block);
    }
    return qosCmdObjDone(context, block);
}

int32_t add_f(cmdContextT *context, const memberKindT &kind)
{
    qosCmdParamsT *block = lineChecked_f(context, kind);
    if (block == nullptr)
        return 0;
    const uint32_t parent = block->*kind.parent;
    const qosCmdListT &list = qosCmdObjList(*block, kind.memberId);
    if (!membersChecked_f(context, kind, list, true))
        return qosCmdObjFailed(block);
    uint32_t cursor = 0;
    uint32_t member = 0;
    for (uint32_t index = 0; qosCmdListNext(list, &cursor, &member) != 0; ++index) {
        const int32_t result = kind.add(context->handle, parent, member);
        if (result < 0) {
            addUndo_f(kind, parent, list, index);
            qosCmdObjApplied(context, result);
            return qosCmdObjFailed(block);
        }
    }
    return changed_f(context, kind, block, parent);
}

int32_t delete_f(cmdContextT *context, const memberKindT &kind)
{
    qosCmdParamsT *block = lineChecked_f(context, kind);
    if (block == nullptr)
        return 0;
    const uint32_t parent = block->*kind.parent;
    const qosCmdListT &list = qosCmdObjList(*block, kind.memberId);
    if (list.count == 0) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s = ALL", kind.memberName);
        if (!qosCmdObjApplied(context, kind.removeAll(context->handle, parent)))
            return qosCmdObjFailed(block);
        return changed_f(context, kind, block, parent);
    }
    if (!membersChecked_f(context, kind, list, false))
        return qosCmdObjFailed(block);
    uint32_t removed = 0;
    uint32_t absent = 0;
    uint32_t cursor = 0;
    uint32_t member = 0;
    while (qosCmdListNext(list, &cursor, &member) != 0) {
        if (kind.has(parent, member) == 0) {
            ++absent;
            continue;
        }
        if (!qosCmdObjApplied(context, kind.remove(context->handle, parent, member)))
            return qosCmdObjFailed(block);
        ++removed;
    }
    qosCmdObjAbsentReport(context, kind.memberKeyword, removed, absent);
    return removed != 0 ? changed_f(context, kind, block, parent) : qosCmdObjDone(context, block);
}

}  // namespace

int32_t qosCmdTrafficClassAdd(cmdContextT *context, const utlCmdRecordT *)
{
    return add_f(context, trafficClassKind_f);
}

int32_t qosCmdTrafficClassDelete(cmdContextT *context, const utlCmdRecordT *)
{
    return delete_f(context, trafficClassKind_f);
}

int32_t qosCmdPolicyAdd(cmdContextT *context, const utlCmdRecordT *)
{
    return add_f(context, policyKind_f);
}

int32_t qosCmdPolicyDelete(cmdContextT *context, const utlCmdRecordT *)
{
    return delete_f(context, policyKind_f);
}
