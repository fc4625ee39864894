// What each destination type does with a record its filters took, with a
// FLUSH, and before its definition goes. MEMORY and NVS keep records in the
// definition's store; syslog queues a datagram; the other outputs that send
// records off the unit (asyn terminal, router log protocol, mail) come with
// their own code.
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

// The asyn terminal, router log protocol and mail outputs arrive with
// their outputs; until then their definitions are held and take no record,
// and a FLUSH of them has nothing to send.
uint32_t awaitingDeliver_f(uint32_t, logOutputDefT *, const logRecordT *)
{
    return 0;
}

uint32_t awaitingFlush_f(uint32_t, logOutputDefT *)
{
    return 1;
}

}  // namespace

const logOutputKindT logOutputKinds_g[LOG_DEST_TYPES] = {
    /* none   */ {nothingDeliver_f, nothingFlush_f, nullptr},
    /* MEMORY */ {storeDeliver_f, storeFlush_f, nullptr},
    /* FLASH  */ {nothingDeliver_f, nothingFlush_f, nullptr},
    /* NVS    */ {nvsDeliver_f, nothingFlush_f, nullptr},
    /* ASYN   */ {awaitingDeliver_f, awaitingFlush_f, nullptr},
    /* SYSLOG */ {syslogDeliver_f, nothingFlush_f, nullptr},
    /* ROUTER */ {awaitingDeliver_f, awaitingFlush_f, nullptr},
    /* EMAIL  */ {awaitingDeliver_f, awaitingFlush_f, nullptr},
};
