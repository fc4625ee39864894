// The QoS commands' parameter block: where it lives, its defaults, its
// seen and value-given flags, its list buffers, the module's messages on a
// command's output and the manager check of every changing command.
#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "qoscmd.h"
#include "qoscmdint.h"
#include "utlmsg.h"

namespace {

// The block of a context that brings no work buffer (a bare context).
qosCmdParamsT own_f;

static_assert(sizeof(qosCmdParamsT) <= MONO_APP_BUFFER_USER_SIZE, "the block lives in the command's work buffer");

constexpr uint8_t MANAGER_LEVEL_f = 2;
constexpr uint32_t MSG_PRIVILEGE_f = 14;

// The list buffers handed out and not yet given back. Lines run one at a
// time, so whatever a line leaves here when the next one starts was lost
// on a way out that calls no callback (help shown after a list was stored).
constexpr uint32_t OUTSTANDING_f = 4;
uint32_t *outstanding_f[OUTSTANDING_f];

// The count stays: a handler may still tell ALL from a list.
void listRelease_f(qosCmdListT *list)
{
    if (list->words == nullptr)
        return;
    for (uint32_t *&buffer : outstanding_f)
        if (buffer == list->words)
            buffer = nullptr;
    monoAppBufferFree(list->words);
    list->words = nullptr;
}

void outstandingRelease_f()
{
    for (uint32_t *&buffer : outstanding_f) {
        if (buffer != nullptr)
            monoAppBufferFree(buffer);
        buffer = nullptr;
    }
}

void print_f(const cmdContextT *context, uint32_t severity, uint32_t number, va_list arguments)
{
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, QOS_MODULE_ID, number),
                 arguments);
}

}  // namespace

qosCmdParamsT *qosCmdParams(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

bool qosCmdSeen(const qosCmdParamsT &block, uint32_t id)
{
    return id < QOS_P_COUNT && block.seen[id] != 0;
}

bool qosCmdValued(const qosCmdParamsT &block, uint32_t id)
{
    return id < QOS_P_COUNT && block.valueGiven[id] != 0;
}

void qosCmdListsRelease(qosCmdParamsT *block)
{
    listRelease_f(&block->firstList);
    listRelease_f(&block->secondList);
    listRelease_f(&block->thirdList);
    listRelease_f(&block->fourthList);
}

uint32_t qosCmdListTrack(uint32_t *buffer)
{
    for (uint32_t *&slot : outstanding_f) {
        if (slot == nullptr) {
            slot = buffer;
            return 1;
        }
    }
    return 0;
}

void qosCmdListsEnd(cmdContextT *context)
{
    qosCmdListsRelease(qosCmdParams(context));
}

uint32_t qosCmdListNext(const qosCmdListT &list, uint32_t *cursor, uint32_t *number)
{
    // The cursor counts the numbers handed out so far over the whole list.
    if (list.words == nullptr || list.count <= 0)
        return 0;
    uint32_t skip = *cursor;
    for (int32_t word = 0; word + 1 < list.count; word += 2) {
        const uint32_t low = list.words[word];
        const uint32_t high = list.words[word + 1];
        if (high < low)
            continue;
        const uint32_t span = high - low;
        if (skip <= span) {
            *number = low + skip;
            ++*cursor;
            return 1;
        }
        skip -= span + 1;
    }
    return 0;
}

void qosCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    print_f(context, severity, number, arguments);
    va_end(arguments);
}

void qosCmdCommonMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    print_f(context, severity, number, arguments);
    va_end(arguments);
}

uint32_t qosCmdManagerCheck(cmdContextT *context)
{
    if ((context->privilege & UTL_CMD_LEVEL_MASK) >= MANAGER_LEVEL_f)
        return 1;
    qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_PRIVILEGE_f, "QOS");
    return 0;
}

int32_t qosCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    outstandingRelease_f();
    std::memset(block, 0, sizeof *block);
    switchPortMapClear(&block->portMap);
    block->minBandwidth = QOS_NONE;
    block->maxBandwidth = QOS_NONE;
    block->markValue = QOS_NONE;
    block->redId = QOS_NOT_SET;
    block->premarking = QOS_NONE;
    block->remarking = QOS_NONE;
    block->averaging = 9;
    constexpr uint32_t start[3] = {25600, 15360, 5120};
    constexpr uint32_t stop[3] = {30720, 25600, 15360};
    for (uint32_t bwClass = 0; bwClass < 3; ++bwClass) {
        block->start[bwClass] = start[bwClass];
        block->stop[bwClass] = stop[bwClass];
        block->drop[bwClass] = 1;
    }
    block->actionVlan = QOS_NOT_SET;
    block->actionPort = QOS_NOT_SET;
    block->defaultQueue = 2;
    block->dscpMapTable = QOS_NONE;
    block->portRedId = QOS_NONE;
    block->stormStatus = QOS_CMD_STORM_STATUS_NOT_GIVEN;
    block->stormAction = QOS_CMD_STORM_ACTION_NOT_GIVEN;
    block->stormRate = QOS_NOT_SET;
    block->stormTimeout = QOS_NOT_SET;
    block->stormWindow = QOS_NOT_SET;
    for (uint32_t queue = 0; queue < QOS_QUEUES; ++queue)
        block->fabricQueueMap[queue] = queue / 2;
    block->fabricWrrWeight = 1;
    return 1;
}
