// SHOW QOS PORTGROUP: the summary of every group without a value, the
// detail of every group with ALL, of the listed groups otherwise.
#include <cstdio>

#include "qoscmdgroupint.h"
#include "qosmsg.h"
#include "qosport.h"
#include "qosshow.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t TRACE_TEXT_SIZE = 64;

// The list as the operator wrote it (1-3,5), cut to the buffer.
void listTrace_f(const qosCmdListT &list)
{
    if ((qosDebugFlags_g & QOS_DEBUG_COMMAND) == 0)
        return;
    char text[TRACE_TEXT_SIZE] = "";
    uint32_t used = 0;
    for (int32_t word = 0; word + 1 < list.count && used < sizeof text; word += 2) {
        const char *comma = word == 0 ? "" : ",";
        const uint32_t low = list.words[word];
        const uint32_t high = list.words[word + 1];
        const int32_t printed = low == high ? std::snprintf(text + used, sizeof text - used, "%s%u", comma, low)
                                            : std::snprintf(text + used, sizeof text - used, "%s%u-%u", comma, low,
                                                            high);
        used += printed > 0 ? static_cast<uint32_t>(printed) : 0;
    }
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  CMD: PORTGROUP=%s", text);
}

// The detail of every listed group, in list order; false at a group that
// does not exist (message 258), -1 in *shown for a display that failed.
bool listedShown_f(const cmdContextT *context, const qosCmdListT &list, int32_t *shown)
{
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0) {
        if (qosPortGroupExists(number) == 0) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, "PORTGROUP", number);
            return false;
        }
        *shown = qosPortGroupShow(context->handle, number);
        if (*shown < 0)
            return true;
    }
    return true;
}

}  // namespace

int32_t qosCmdPortGroupShow(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    int32_t shown = 0;
    if (!qosCmdValued(*block, QOS_P_PORTGROUP)) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  CMD: PORTGROUP summary");
        shown = qosPortGroupListShow(context->handle);
    } else if (block->fourthList.count == QOS_CMD_PORT_GROUPS_ALL) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  CMD: PORTGROUP=ALL");
        shown = qosPortGroupShowAll(context->handle);
    } else {
        listTrace_f(block->fourthList);
        if (!listedShown_f(context, block->fourthList, &shown))
            return qosCmdObjFailed(block);
    }
    if (shown < 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_INFO, QOS_CMD_MSG_FAILED);
        return qosCmdObjFailed(block);
    }
    qosCmdListsRelease(block);
    return 1;
}
