// The remark tables: the new priority of a queue and bandwidth class, and
// the DSCP marking and remarking tables. Each value is stored, then sent;
// the first refusal ends the operation.
#include "qosdataint.h"
#include "qosmsg.h"

namespace {

int32_t entrySend_f(uint32_t ctx, uint32_t parameter, uint32_t map, uint32_t key, uint32_t bwClass,
                    const uint32_t *value)
{
    swmxQosMapEntryValueT entry{map, key, bwClass, value};
    return qosGlobalSend(ctx, parameter, &entry);
}

// The bandwidth classes a request names: words 1..3 that are not -3 and
// hold a class 1..3.
bool classNamed_f(const uint32_t (&bwClass)[4], uint32_t slot)
{
    return bwClass[slot] != QOS_NOT_SET && bwClass[slot] >= 1 && bwClass[slot] <= QOS_BW_CLASSES;
}

int32_t dscpEntrySet_f(uint32_t ctx, uint32_t table, uint32_t dscp, uint32_t bwClass, const qosDscpEntryT &values,
                       int32_t *last)
{
    qosDscpEntryT &entry = qosHwSettings_g.dscpMap[table][dscp][bwClass];
    const struct {
        uint32_t value;
        uint32_t *field;
        const char *trace;
    } fields[] = {
        {values.newDscp, &entry.newDscp, "\r\nQOS  INFO:dscp %u, bwClass %u, newDscp %u"},
        {values.newBwClass, &entry.newBwClass, "\r\nQOS  INFO:dscp %u, bwClass %u, newBwClass %u"},
        {values.newQueue, &entry.newQueue, "\r\nQOS  INFO:dscp %u, bwClass %u, newQueue %u"},
        {values.newPriority, &entry.newPriority, "\r\nQOS  INFO:dscp %u, bwClass %u, newPriority %u"},
    };
    for (uint32_t n = 0; n < 4; ++n) {
        if (fields[n].value == QOS_NOT_SET)
            continue;
        *fields[n].field = fields[n].value;
        *last = entrySend_f(ctx, QOS_PID_DSCP_FIELD + n, table, dscp, bwClass, fields[n].field);
        if (*last < 0)
            return *last;
        qosTrace(QOS_DEBUG_TRACE, fields[n].trace, dscp, bwClass, fields[n].value);
    }
    return 0;
}

// Every slot -3 or below the limit: a table index from outside is checked
// before anything changes.
template <uint32_t N>
bool slotsInRange_f(const uint32_t (&slots)[N], uint32_t limit)
{
    for (const uint32_t slot : slots)
        if (slot != QOS_NOT_SET && slot >= limit)
            return false;
    return true;
}

}  // namespace

int32_t qosQueueRemarkMapSet(uint32_t ctx, const qosQueueRemarkParamsT *params)
{
    if (params == nullptr || !slotsInRange_f(params->queues, QOS_QUEUES))
        return QOS_BAD_ARGUMENT;
    int32_t last = 0;
    if (params->newPriority == QOS_NOT_SET)
        return 0;
    for (const uint32_t queue : params->queues) {
        if (queue == QOS_NOT_SET)
            continue;
        for (uint32_t slot = 1; slot <= QOS_BW_CLASSES; ++slot) {
            if (!classNamed_f(params->bwClass, slot))
                continue;
            const uint32_t bwClass = params->bwClass[slot];
            uint32_t &field = qosHwSettings_g.queueRemarkMap[queue][bwClass];
            field = params->newPriority;
            last = entrySend_f(ctx, QOS_PID_QUEUE_REMARK, 1, queue, bwClass, &field);
            if (last < 0)
                return last;
            qosTrace(QOS_DEBUG_TRACE, "\r\nQOS  INFO:queue %u, bwClass %u, newpriority %u", queue, bwClass,
                     params->newPriority);
        }
    }
    return last;
}

int32_t qosDscpMapSet(uint32_t ctx, const qosDscpMapParamsT *params)
{
    if (params == nullptr)
        return QOS_BAD_ARGUMENT;
    const bool both = params->table == QOS_NONE;
    if ((!both && params->table > 1) || !slotsInRange_f(params->dscp, QOS_DSCP_COUNT))
        return QOS_BAD_ARGUMENT;
    const uint32_t first = both ? 0 : params->table;
    const uint32_t lastTable = both ? 1 : params->table;
    int32_t last = 0;
    for (uint32_t table = first; table <= lastTable; ++table)
        for (const uint32_t dscp : params->dscp) {
            if (dscp == QOS_NOT_SET)
                continue;
            for (uint32_t slot = 1; slot <= QOS_BW_CLASSES; ++slot)
                if (classNamed_f(params->bwClass, slot) &&
                    dscpEntrySet_f(ctx, table, dscp, params->bwClass[slot], params->entry, &last) < 0)
                    return last;
        }
    return last;
}
