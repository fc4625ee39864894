// BGP's trigger handler (its module table slot 4): the trigger module asks
// it to forget a removed trigger, to name an event, and to print a trigger's
// BGP parameters in SHOW TRIGGER and in the configuration line.
#include <cstdarg>

#include "bgpint.h"
#include "bgptrg.h"
#include "trgmodtrg.h"
#include "utlprint.h"

namespace {

uint32_t removed_f(uint32_t, uint32_t n)
{
    bgpTrgT *record = bgpTrgFind(n);
    if (record == nullptr)
        return 0;
    bgpTrgRemove(record);
    return 1;
}

bool peerStateSet_f(const bgpTrgT *record)
{
    return record->state != BGP_TRG_UNSET && record->direction != BGP_TRG_UNSET;
}

void peer_f(utlPrintHandleT out, const bgpTrgT *record)
{
    if (record->peer == BGP_TRG_PEER_ANY)
        utlPrint(out, "%z ", "ANY");
    else
        utlPrint(out, "%I ", record->peer, 0u);
}

// The full details' line: PEER=..., BGPSTATE=... and DIRECTION=....
uint32_t show_f(utlPrintHandleT out, uint32_t event, uint32_t n)
{
    const bgpTrgT *record = bgpTrgFind(n);
    if (record == nullptr)
        return 0;
    if (event == BGP_TRG_EVENT_MEMORY && bgpTrgIsMemory(record)) {
        utlPrint(out, "-\r\n");
        return 1;
    }
    if (event != BGP_TRG_EVENT_PEERSTATE || !peerStateSet_f(record))
        return 0;
    utlPrint(out, "%s=", "PEER");
    peer_f(out, record);
    utlPrint(out, "%s=%z %s=%z\r\n", "BGPSTATE", bgpTrgStateName(record->state), "DIRECTION",
             bgpTrgDirectionName(record->direction));
    return 1;
}

// The configuration items follow the line's event, each after a blank.
uint32_t write_f(utlPrintHandleT out, uint32_t event, uint32_t n)
{
    if (event == BGP_TRG_EVENT_MEMORY)
        return 1;
    const bgpTrgT *record = event == BGP_TRG_EVENT_PEERSTATE ? bgpTrgFind(n) : nullptr;
    if (record == nullptr || !peerStateSet_f(record))
        return 0;
    utlPrint(out, " %z=", "PEER");
    if (record->peer == BGP_TRG_PEER_ANY)
        utlPrint(out, "%z", "ANY");
    else
        utlPrint(out, "%I", record->peer, 0u);
    utlPrint(out, " %z=%z %z=%z", "BGPSTATE", bgpTrgStateName(record->state), "DIRECTION",
             bgpTrgDirectionName(record->direction));
    return 1;
}

uint32_t params_f(utlPrintHandleT out, uint32_t operation, uint32_t event, uint32_t n)
{
    return operation == TRG_HANDLER_SHOW_PARAMS ? show_f(out, event, n) : write_f(out, event, n);
}

// By event number (BGP_TRG_EVENT_*).
constexpr const char *EVENT_NAMES_f[] = {"MEMORY", "PEERSTATE"};
constexpr trgModuleAnswersT ANSWERS_f{EVENT_NAMES_f, 2, removed_f, params_f};

}  // namespace

uint32_t bgpTrgHandler(uint32_t operation, ...)
{
    va_list arguments;
    va_start(arguments, operation);
    const uint32_t result = trgModuleHandlerAnswer(&ANSWERS_f, operation, arguments);
    va_end(arguments);
    return result;
}
