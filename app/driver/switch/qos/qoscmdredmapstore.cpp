// The store callbacks of CREATE and SET QOS RED and of the four map
// commands: each files one parsed value into the line's parameter block.
// A parameter given twice and a map text that is not eight digits 0..7
// separated by commas end the command here, with the block's lists given
// back.
#include <cstring>

#include "qoscmd.h"
#include "qoscmdint.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

// The number a numeric or keyword value carries; a data quantity (five
// words: number or keyword, number, unit, scale, keyword value) gives its
// number of bytes.
uint32_t number_f(const void *value, uint32_t size)
{
    uint32_t words[5] = {};
    std::memcpy(words, value, size < sizeof words ? size : sizeof words);
    return size >= sizeof words ? words[1] : words[0];
}

// A map text into its eight entries; common message 11 when it is not one.
int32_t map_f(cmdContextT *context, const utlCmdParamT *param, const void *value, uint32_t size, uint32_t map[8])
{
    if (qosCmdMapTextParse(static_cast<const char *>(value), size, map) != 0)
        return 1;
    qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_VALUE_NOT_ALLOWED, utlCmdParamName(param));
    return qosCmdStoreEnd(context);
}

// Where a plain value of a map parameter goes, or nullptr when the record
// keeps only its seen flag.
uint32_t *mapField_f(qosCmdParamsT *block, uint32_t id)
{
    switch (id) {
    case QOS_P_DSCPMAP: return &block->dscpMapTable;
    case QOS_P_NEWDSCP: return &block->newDscp;
    case QOS_P_NEWBWCLASS: return &block->newBwClass;
    case QOS_P_NEWQUEUE: return &block->newQueue;
    case QOS_P_NEWPRIORITY: return &block->newPriority;
    default: return nullptr;
    }
}

// The RED and map records' stores: the lists (QUEUE and DSCP the first,
// BWCLASS the third), the description and the plain values.
int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t *(*field)(qosCmdParamsT *, uint32_t))
{
    if (!qosCmdStoreOnce(context, param))
        return 0;
    qosCmdParamsT *block = qosCmdParams(context);
    const bool has = present != 0 && value != nullptr && size > 0;
    if (param->id == QOS_P_QUEUE || param->id == QOS_P_DSCP || param->id == QOS_P_BWCLASS) {
        qosCmdListT *list = param->id == QOS_P_BWCLASS ? &block->thirdList : &block->firstList;
        if (qosCmdStoreList(context, list, has ? value : nullptr, size) == 0)
            return 0;
    } else if (param->id == QOS_P_DESCRIPTION) {
        std::memset(block->description, 0, sizeof block->description);
        if (has)
            std::memcpy(block->description, value, size < QOS_DESCRIPTION_SIZE ? size : QOS_DESCRIPTION_SIZE - 1);
    } else if (uint32_t *word = field(block, param->id); word != nullptr) {
        // DSCPMAP without a value means both tables.
        *word = has ? number_f(value, size) : (param->id == QOS_P_DSCPMAP ? QOS_NONE : *word);
    }
    return qosCmdStoreMarked(context, param, present);
}

int32_t mapStore_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                   uint32_t size, uint32_t (qosCmdParamsT::*map)[8])
{
    if (!qosCmdStoreOnce(context, param))
        return 0;
    qosCmdParamsT *block = qosCmdParams(context);
    if (param->id == QOS_P_PRIO2QUEUEMAP && present != 0 && map_f(context, param, value, size, block->*map) == 0)
        return 0;
    return qosCmdStoreMarked(context, param, present);
}

}  // namespace

uint32_t *qosCmdRedValueField(qosCmdParamsT *block, uint32_t id)
{
    if (id == QOS_P_RED)
        return &block->redId;
    if (id == QOS_P_AVERAGING)
        return &block->averaging;
    if (id < QOS_P_START1 || id > QOS_P_DROP3)
        return nullptr;
    const uint32_t bwClass = (id - QOS_P_START1) / 3;
    uint32_t *fields[3] = {&block->start[bwClass], &block->stop[bwClass], &block->drop[bwClass]};
    return fields[(id - QOS_P_START1) % 3];
}

int32_t qosCmdRedParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                            uint32_t size, uint32_t)
{
    return store_f(context, param, present, value, size, qosCmdRedValueField);
}

int32_t qosCmdDscpMapParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                const void *value, uint32_t size, uint32_t)
{
    return store_f(context, param, present, value, size, mapField_f);
}

int32_t qosCmdQueueToPrioParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                    const void *value, uint32_t size, uint32_t)
{
    return store_f(context, param, present, value, size, mapField_f);
}

int32_t qosCmdPrioToQueueParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                    const void *value, uint32_t size, uint32_t)
{
    return mapStore_f(context, param, present, value, size, &qosCmdParamsT::prioToQueueMap);
}

int32_t qosCmdDefaultPriorityParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                        const void *value, uint32_t size, uint32_t)
{
    return mapStore_f(context, param, present, value, size, &qosCmdParamsT::defaultPriorityMap);
}
