// The board event log: a board inserted into a bay or removed from one is
// reported to the event service, with the board's model name, its serial
// number and the bay.
#include <string>

#include "event_interface.h"
#include "uds_server_int.h"
#include "uis_interface.h"
#include "utl_format.h"

static constexpr char utlSourceName_f[] = "uds_log";

namespace {

constexpr uint32_t eventFirstCode_f = 7;
constexpr uint32_t eventSecondCode_f = 6;
constexpr uint32_t modelNameSize_f = 32;

constexpr char textInserted_f[] = "Hot-inserted board %s serial number %s into %s";
constexpr char textSwappedIn_f[] = "Hot-swapped in board %s serial number %s to %s";
constexpr char textSwappedOut_f[] = "Hot-swapped out board %s serial number %s from %s";
constexpr char unknownModel_f[] = "type %u (unknown)";

const char *textOf_f(udsBoardEventT event)
{
    switch (event) {
    case udsBoardEventT::Inserted:
        return textInserted_f;
    case udsBoardEventT::SwappedIn:
        return textSwappedIn_f;
    case udsBoardEventT::SwappedOut:
        break;
    }
    return textSwappedOut_f;
}

}  // namespace

void UdsBoardEventLog(udsBoardEventT event, uint32_t type, const char *serial,
                      const char *bayName)
{
    char model[modelNameSize_f];
    if (type < UIS_BOARD_TYPE_LIMIT)
        UtlStringPrintf(model, sizeof model, "%s", UisBoardTypeNameGet(type));
    else
        UtlStringPrintf(model, sizeof model, unknownModel_f, type);
    // The kernel binds the event client before its services start; a lost
    // event loses this one report only.
    EventIfaceLogSend(EVENT_TYPE_LOG, utlSourceName_f, __LINE__, eventFirstCode_f,
                      eventSecondCode_f, textOf_f(event), model, serial, bayName);
}
