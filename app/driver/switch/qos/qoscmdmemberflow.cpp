// ADD and DELETE QOS FLOWGROUP: classifier rules into a flow group and out
// again. Every listed number is checked before anything changes; an ADD
// that fails part-way takes out again what it added.
#include "class.h"
#include "qoscmdobjint.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

// A classifier number the operator may name: 1 to 9999 and a rule of that
// number exists.
bool ruleNamed_f(const cmdContextT *context, uint32_t classifier)
{
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:classifier = %u", classifier);
    if (classifier > CLASS_RULE_NUMBER_MAX) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TOO_HIGH, "CLASSIFIER", CLASS_RULE_NUMBER_MAX);
        return false;
    }
    if (classifier < 1) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TOO_LOW, "CLASSIFIER", 1u);
        return false;
    }
    if (classRuleExists(classifier) == 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, "CLASSIFIER", classifier);
        return false;
    }
    return true;
}

bool addChecked_f(const cmdContextT *context, uint32_t flowGroup, const qosCmdListT &list)
{
    uint32_t cursor = 0;
    uint32_t classifier = 0;
    while (qosCmdListNext(list, &cursor, &classifier) != 0) {
        if (!ruleNamed_f(context, classifier))
            return false;
        if (qosFlowGroupClassifierIsMember(flowGroup, classifier) != 0) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_EXISTS, "CLASSIFIER", classifier);
            return false;
        }
    }
    return true;
}

// Takes out, quietly, the classifiers of the first count numbers of the
// list: before this command none of them was a member.
void addUndo_f(uint32_t flowGroup, const qosCmdListT &list, uint32_t count)
{
    uint32_t cursor = 0;
    uint32_t classifier = 0;
    for (uint32_t index = 0; index < count && qosCmdListNext(list, &cursor, &classifier) != 0; ++index) {
        if (qosFlowGroupClassifierIsMember(flowGroup, classifier) != 0)
            qosFlowGroupClassifierRemove(0, flowGroup, classifier);
    }
}

// The flow group of the line, traced; false after message 258.
bool flowGroupNamed_f(const cmdContextT *context, uint32_t flowGroup)
{
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:flowgroup = %u", flowGroup);
    if (qosFlowGroupExists(flowGroup) != 0)
        return true;
    qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, "FLOWGROUP", flowGroup);
    return false;
}

}  // namespace

int32_t qosCmdFlowGroupAdd(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    if (!qosCmdSeen(*block, QOS_P_CLASSIFIER)) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_SYNTAX, "CLASSIFIER");
        return qosCmdObjFailed(block);
    }
    const uint32_t flowGroup = block->flowGroup;
    const qosCmdListT &list = block->firstList;
    if (!flowGroupNamed_f(context, flowGroup) || !addChecked_f(context, flowGroup, list))
        return qosCmdObjFailed(block);
    bool skipped = false;
    uint32_t cursor = 0;
    uint32_t classifier = 0;
    for (uint32_t index = 0; qosCmdListNext(list, &cursor, &classifier) != 0; ++index) {
        // A number the list repeats is a member by now.
        if (qosFlowGroupClassifierIsMember(flowGroup, classifier) != 0) {
            skipped = true;
            continue;
        }
        const int32_t result = qosFlowGroupClassifierAdd(context->handle, flowGroup, classifier);
        if (result < 0) {
            addUndo_f(flowGroup, list, index);
            qosCmdObjApplied(context, result);
            return qosCmdObjFailed(block);
        }
    }
    if (skipped)
        qosCmdMsg(context, UTL_MSG_SEVERITY_INFO, QOS_CMD_MSG_SOME_BOUND);
    return qosCmdObjDone(context, block);
}

int32_t qosCmdFlowGroupDelete(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    if (!qosCmdSeen(*block, QOS_P_CLASSIFIER)) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_REQUIRED, "CLASSIFIER");
        return qosCmdObjFailed(block);
    }
    const uint32_t flowGroup = block->flowGroup;
    const qosCmdListT &list = block->firstList;
    if (!flowGroupNamed_f(context, flowGroup))
        return qosCmdObjFailed(block);
    if (list.count == 0) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:classifer = ALL");
        if (!qosCmdObjApplied(context, qosFlowGroupClassifiersRemoveAll(context->handle, flowGroup)))
            return qosCmdObjFailed(block);
        return qosCmdObjDone(context, block);
    }
    uint32_t cursor = 0;
    uint32_t classifier = 0;
    while (qosCmdListNext(list, &cursor, &classifier) != 0) {
        if (!ruleNamed_f(context, classifier))
            return qosCmdObjFailed(block);
    }
    uint32_t removed = 0;
    uint32_t absent = 0;
    cursor = 0;
    while (qosCmdListNext(list, &cursor, &classifier) != 0) {
        if (qosFlowGroupClassifierIsMember(flowGroup, classifier) == 0) {
            ++absent;
            continue;
        }
        if (!qosCmdObjApplied(context, qosFlowGroupClassifierRemove(context->handle, flowGroup, classifier)))
            return qosCmdObjFailed(block);
        ++removed;
    }
    qosCmdObjAbsentReport(context, "CLASSIFIER", removed, absent);
    return qosCmdObjDone(context, block);
}
