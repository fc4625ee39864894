// The checks and endings the object and membership command handlers share.
#include "qoscmdobjint.h"

#include <cstring>

#include "qosmsg.h"
#include "qosport.h"
#include "utlmsg.h"

const qosCmdListT &qosCmdObjList(const qosCmdParamsT &block, uint32_t id)
{
    return id == QOS_P_TRAFFICCLASS ? block.secondList : block.firstList;
}

bool qosCmdObjAnyGiven(const qosCmdParamsT &block, std::span<const uint32_t> ids)
{
    for (const uint32_t id : ids) {
        if (qosCmdSeen(block, id))
            return true;
    }
    return false;
}

bool qosCmdObjSomethingGiven(const cmdContextT *context, const qosCmdParamsT &block, std::span<const uint32_t> ids,
                             const char *needs)
{
    if (qosCmdObjAnyGiven(block, ids))
        return true;
    qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MUST_SPECIFY, needs);
    return false;
}

bool qosCmdObjEachChecked(const cmdContextT *context, const qosCmdParamsT &block, const qosCmdListT &list,
                          qosCmdObjCheckFnT check)
{
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0) {
        if (!check(context, block, number))
            return false;
    }
    return true;
}

bool qosCmdObjNumberKnown(const cmdContextT *context, uint32_t number, const char *keyword, uint32_t max,
                          qosCmdExistsFnT exists)
{
    if (number > max) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TOO_HIGH, keyword, max);
        return false;
    }
    if (exists != nullptr && exists(number) == 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, keyword, number);
        return false;
    }
    return true;
}

bool qosCmdObjNumbersFree(const cmdContextT *context, const qosCmdListT &list, const char *keyword, const char *name,
                          uint32_t max, qosCmdExistsFnT exists)
{
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:%s = %u", name, number);
        if (number > max) {
            qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TOO_HIGH, keyword, max);
            return false;
        }
        if (exists(number) != 0) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_EXISTS, keyword, number);
            return false;
        }
    }
    return true;
}

bool qosCmdObjPremarkCreateCheck(const cmdContextT *context, const qosCmdParamsT &block)
{
    if (!qosCmdSeen(block, QOS_P_PREMARKING) || block.premarking != QOS_PREMARK_USEMARKVALUE)
        return true;
    if (!qosCmdSeen(block, QOS_P_MARKVALUE)) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MUST_SPECIFY, "MARKVALUE");
        return false;
    }
    if (block.markValue == QOS_NONE) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_INVALID_VALUE, "MARKVALUE");
        return false;
    }
    return true;
}

bool qosCmdObjPremarkSetCheck(const cmdContextT *context, const qosCmdParamsT &block, uint32_t storedMark,
                              uint32_t storedPremark, const char *premarkKeyword)
{
    const bool markGiven = qosCmdSeen(block, QOS_P_MARKVALUE);
    if (qosCmdSeen(block, QOS_P_PREMARKING) && block.premarking == QOS_PREMARK_USEMARKVALUE) {
        if (markGiven && block.markValue == QOS_NONE) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_INVALID_VALUE, "MARKVALUE");
            return false;
        }
        // A mark value never set is as much missing as one set to NONE.
        if (!markGiven && (storedMark == QOS_NONE || storedMark == QOS_NOT_SET)) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MUST_SPECIFY, "MARKVALUE");
            return false;
        }
        return true;
    }
    if (premarkKeyword != nullptr && markGiven && block.markValue == QOS_NONE &&
        storedPremark == QOS_PREMARK_USEMARKVALUE) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_CANNOT_BE, "MARKVALUE", "NONE", premarkKeyword,
                        "USEMARKVALUE");
        return false;
    }
    return true;
}

uint32_t qosCmdObjField(const qosCmdParamsT &block, bool every, uint32_t id, uint32_t value)
{
    return every || qosCmdSeen(block, id) ? value : QOS_NOT_SET;
}

void qosCmdObjDescriptionCopy(char *description, const qosCmdParamsT &block, bool every)
{
    description[0] = '\0';
    if (every || qosCmdSeen(block, QOS_P_DESCRIPTION)) {
        std::memcpy(description, block.description, QOS_DESCRIPTION_SIZE);
        description[QOS_DESCRIPTION_SIZE - 1] = '\0';
    }
}

bool qosCmdObjLimited(uint32_t bandwidth)
{
    return bandwidth != QOS_NONE && bandwidth != QOS_NOT_SET;
}

bool qosCmdObjApplied(const cmdContextT *context, int32_t result)
{
    if (result >= 0)
        return true;
    if (result != QOS_HW_FULL)
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
    return false;
}

int32_t qosCmdObjDone(const cmdContextT *context, qosCmdParamsT *block)
{
    qosCmdListsRelease(block);
    qosCmdCommonMsg(context, UTL_MSG_SEVERITY_INFO, QOS_CMD_MSG_SUCCESS);
    return 1;
}

int32_t qosCmdObjFailed(qosCmdParamsT *block)
{
    qosCmdListsRelease(block);
    return 0;
}

void qosCmdObjAbsentReport(const cmdContextT *context, const char *keyword, uint32_t removed, uint32_t absent)
{
    if (removed == 0)
        qosCmdMsg(context, UTL_MSG_SEVERITY_WARNING, QOS_CMD_MSG_ALREADY_STATE, keyword);
    else if (absent != 0)
        qosCmdMsg(context, UTL_MSG_SEVERITY_INFO, QOS_CMD_MSG_ALREADY_STATE, keyword);
}

bool qosCmdObjIngressFilterFollow(uint32_t policy)
{
    const qosPolicyT *record = qosPolicyFind(qosKey(policy));
    if (record == nullptr)
        return false;
    bool updated = true;
    uint32_t cursor = 0;
    for (uint32_t port = qosPolicyPortGetLast(record, &cursor); port != QOS_ALL;
         port = qosPolicyPortGetPrev(record, &cursor)) {
        if (qosPortIngressFilterUpdate(port) < 0)
            updated = false;
    }
    return updated;
}
