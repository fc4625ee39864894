// The traffic control debug lines ("Resv: ..."): a reservation admitted,
// removed, refused, changed, or its filters set; printed when the
// interface of the reservation has its RESV option.
#include <cstring>

#include "rsvpcmd.h"
#include "shell_cmd_debug.h"

namespace {

constexpr uint32_t NAME_SIZE_f = 32;
constexpr uint32_t TEXT_SIZE_f = 48;

// What follows each event's line: the flowspec, or the filters.
struct eventT {
    const char *text;
    const char *sessionSeparator;
    bool filters;
};
constexpr eventT EVENTS_f[] = {
    {RSVP_TC_FLOW_ADDED, ", ", false},       {RSVP_TC_FLOW_REMOVED, ", ", false},
    {RSVP_TC_ADMISSION_ERROR, ", ", false},  {RSVP_TC_FLOW_CHANGED, ", ", false},
    {RSVP_TC_FILTER_ADDED, ". ", true},      {RSVP_TC_FILTER_CHANGED, ". ", true},
};

const eventT *event_f(const char *text)
{
    for (const eventT &event : EVENTS_f)
        if (event.text == text || std::strcmp(event.text, text) == 0)
            return &event;
    return nullptr;
}

}  // namespace

void rsvpDebugTc(const char *event, const rsvpTcStateT *tc, const rsvpFlowspecT *oldFlowspec,
                 const rsvpFlowspecT *newFlowspec)
{
    const uint32_t out = rsvpDebugOut(RSVP_DEBUG_RESV | RSVP_DEBUG_EVENT);
    const eventT *kind = event_f(event);
    if (out == RSVP_DEBUG_HANDLE_NONE || kind == nullptr || rsvpInterfaceDebugGet(tc->outIfCode, RSVP_DEBUG_RESV) == 0)
        return;
    char name[NAME_SIZE_f];
    rsvpIfCodeName(tc->outIfCode, name, sizeof name);
    char session[TEXT_SIZE_f];
    rsvpSessionText(tc->session, session, sizeof session);
    utlPrint(out, "Resv: %s %s%sSession: %s\r\n", kind->text, name, kind->sessionSeparator, session);
    if (kind->filters) {
        utlPrint(out, "          FiltSpec: New: ");
        rsvpShowFilters(out, tc->filterList);
    } else if (oldFlowspec != nullptr && newFlowspec != nullptr) {
        utlPrint(out, "          FlowSpec: Old: ");
        rsvpShowFlowspec(out, oldFlowspec);
        utlPrint(out, " New: ");
        rsvpShowFlowspec(out, newFlowspec);
    } else {
        utlPrint(out, "          FlowSpec: ");
        rsvpShowFlowspec(out, newFlowspec != nullptr ? newFlowspec : oldFlowspec != nullptr ? oldFlowspec : tc->flowspec);
    }
    utlPrint(out, "\r\n");
    adptDebugFlush(out);
}
