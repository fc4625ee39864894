// The event bridge: one subscription to the event server's log events for
// the application, each event logged as a System module message.
#include "sys_event.h"

#include "log.h"
#include "sys.h"

namespace {

// The subscription's registration, 0 while there is none.
svrHandleT registration_f = 0;

constexpr char TEXT_FORMAT[] = "%s";

}  // namespace

uint32_t sysEventSubscribe()
{
    if (registration_f != 0)
        return 1;
    svrHandleT handle = 0;
    if (EventApiNotifyLogEnable(sysEventLog, &handle) == FALSE)
        return 0;
    registration_f = handle;
    return 1;
}

void sysEventLog(svrHandleT context, const eventDataT *event)
{
    (void)context;
    if (event == nullptr)
        return;
    // The text goes in as an argument, never as a format: it is the
    // sender's, and may hold conversions.
    logMessageGenerate(event->file, event->line, SYS_MODULE_ID, SYS_EVENT_LOG_TYPE, event->firstValue,
                       event->secondValue & LOG_SEVERITY_MASK, nullptr, 0, 0, TEXT_FORMAT, event->text);
}
