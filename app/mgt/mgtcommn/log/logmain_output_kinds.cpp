// What each destination type does with a record its filters took, with a
// FLUSH, and before its definition goes. MEMORY and NVS keep records in the
// definition's store; syslog queues a datagram; the asyn terminal and the
// mail batches have their own code, and ROUTER hands records to the router
// log protocol.
#include <cstring>

#include "logint.h"

namespace {

uint32_t storeDeliver_f(uint32_t number, logOutputDefT *, const logRecordT *record)
{
    return logStoreAdd(number, record) != 0 ? 1 : 0;
}

uint32_t nvsDeliver_f(uint32_t number, logOutputDefT *definition, const logRecordT *record)
{
    return logStoreNvsPresent() ? storeDeliver_f(number, definition, record) : 0;
}

uint32_t storeFlush_f(uint32_t number, logOutputDefT *)
{
    return logStoreClear(number);
}

// A FLASH definition is only held: it neither stores nor needs flushing,
// and a standing NVS log is not emptied by FLUSH.
uint32_t nothingDeliver_f(uint32_t, logOutputDefT *, const logRecordT *)
{
    return 0;
}

uint32_t nothingFlush_f(uint32_t, logOutputDefT *)
{
    return 1;
}

// A syslog definition queues one datagram for its server; nothing waits to
// be flushed beyond the queue the main loop empties.
uint32_t syslogDeliver_f(uint32_t, logOutputDefT *definition, const logRecordT *record)
{
    return logSyslogQueue(record, definition->server, definition->syslogFormat, definition->localInterface,
                          definition->facility);
}

// A ROUTER definition is joined afresh before its records go, so that the
// protocol always sends with the definition's present settings.
uint32_t routerDeliver_f(uint32_t number, logOutputDefT *definition, const logRecordT *record)
{
    return logOutputRouterJoin(number, definition) != 0 ? logRouterOutput(number, record) : 0;
}

uint32_t routerFlush_f(uint32_t number, logOutputDefT *definition)
{
    return logOutputRouterJoin(number, definition) != 0 ? logRouterFlush(number) : 0;
}

void routerRelease_f(uint32_t number, logOutputDefT *)
{
    logRouterRemove(number);
}

uint32_t mailFlush_f(uint32_t number, logOutputDefT *)
{
    return logMailFlush(number);
}

}  // namespace

uint32_t logOutputRouterJoin(uint32_t number, const logOutputDefT *definition)
{
    if (definition == nullptr || definition->type != LOG_DEST_ROUTER)
        return 0;
    logRouterDefT joined{};
    joined.server = definition->server;
    std::memcpy(joined.password, definition->password, sizeof joined.password);
    joined.password[LOG_PASSWORD_SIZE - 1] = '\0';
    joined.queueOnly = definition->queueOnly;
    joined.messages = definition->messages;
    joined.maxQueueSeverity = definition->maxQueueSeverity;
    return logRouterDefine(number, &joined);
}

const logOutputKindT logOutputKinds_g[LOG_DEST_TYPES] = {
    /* none   */ {nothingDeliver_f, nothingFlush_f, nullptr},
    /* MEMORY */ {storeDeliver_f, storeFlush_f, nullptr},
    /* FLASH  */ {nothingDeliver_f, nothingFlush_f, nullptr},
    /* NVS    */ {nvsDeliver_f, nothingFlush_f, nullptr},
    /* ASYN   */ {logAsynOutput, logAsynFlush, logAsynRelease},
    /* SYSLOG */ {syslogDeliver_f, nothingFlush_f, nullptr},
    /* ROUTER */ {routerDeliver_f, routerFlush_f, routerRelease_f},
    /* EMAIL  */ {logMailOutput, mailFlush_f, logMailRelease},
};
