// RSVP's log records: module 76, type 32, one subtype per event.
#include <cstdarg>

#include "log.h"
#include "rsvpint.h"

namespace {

// The records name this source and line, whatever code raises them.
constexpr const char *SOURCE_f = "rsvpmain";
constexpr uint32_t LINE_f = 462;
constexpr uint32_t SEVERITY_f = 3;

// By subtype; a %I takes the address and a pad of 0u.
constexpr const char *FORMATS_f[] = {
    nullptr,
    "Path deleted from sender %I on session %s",
    "Path added from sender %I on session %s",
    "Session %s has been deleted",
    "Session %s has been added",
    "Reservation on %s, added for session %s",
    "Reservation on %s, removed for session %s",
    "Reservation on %s denied, no resource",
};
constexpr uint32_t SUBTYPES_f = sizeof FORMATS_f / sizeof FORMATS_f[0];

}  // namespace

void rsvpLogEvent(uint32_t subtype, ...)
{
    if (subtype == 0 || subtype >= SUBTYPES_f)
        return;
    va_list arguments;
    va_start(arguments, subtype);
    logMessageGenerateV(SOURCE_f, LINE_f, RSVP_MODULE_ID, RSVP_LOG_TYPE, subtype, SEVERITY_f, "", 0, 0,
                        FORMATS_f[subtype], arguments);
    va_end(arguments);
}
