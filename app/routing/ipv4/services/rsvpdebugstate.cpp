// The STATE debug lines: a path state or reservation state added, deleted
// or refreshed, with what it holds (the ADSPEC of a path state fragment by
// fragment).
#include <cstring>

#include "rsvpcmd.h"
#include "shell_cmd_debug.h"

namespace {

constexpr uint32_t CATEGORY_f = RSVP_DEBUG_STATE | RSVP_DEBUG_EVENT;
constexpr uint32_t NAME_SIZE_f = 32;
constexpr uint32_t TEXT_SIZE_f = 48;
constexpr uint32_t LIH_DIGITS_f = 8;
constexpr uint32_t LINE_WIDTH_f = 80;
constexpr uint32_t VALUE_COLUMN_f = 29;  // after "          Out Interface(s).. "

// ADSPEC: fragment headers (service, break bit, length in words) and the
// parameters they hold (number, flags, length in words).
constexpr uint32_t HEADER_f = 4;
constexpr uint8_t BREAK_BIT_f = 0x80;
constexpr uint8_t PARAM_HOPS_f = 4;
constexpr uint8_t PARAM_BANDWIDTH_f = 6;
constexpr uint8_t PARAM_LATENCY_f = 8;
constexpr uint8_t PARAM_MTU_f = 10;
constexpr uint8_t PARAM_CTOT_f = 133;
constexpr uint32_t LATENCY_UNKNOWN_f = 0xFFFFFFFF;

void interfaceNames_f(utlPrintHandleT out, utlListT list)
{
    uint32_t column = VALUE_COLUMN_f;
    bool first = true;
    utlListIterT iterator;
    utlListIterInit(&iterator, list);
    while (const uintptr_t code = utlListIterNext(&iterator)) {
        char name[NAME_SIZE_f];
        rsvpIfCodeName(static_cast<rsvpIfCodeT>(code), name, sizeof name);
        const auto length = static_cast<uint32_t>(std::strlen(name));
        if (!first && column + 2 + length > LINE_WIDTH_f) {
            utlPrint(out, ",\r\n%r%s", ' ', VALUE_COLUMN_f, name);
            column = VALUE_COLUMN_f + length;
        } else {
            utlPrint(out, "%s%s", first ? "" : ", ", name);
            column += (first ? 0 : 2) + length;
        }
        first = false;
    }
    utlPrint(out, "\r\n");
}

// The value of parameter `number` (its first word) inside the fragment body.
bool paramFind_f(const uint8_t *at, uint32_t length, uint8_t number, const uint8_t **value)
{
    uint32_t offset = 0;
    while (offset + HEADER_f <= length) {
        const uint32_t words = uint32_t{at[offset + 2]} << 8 | at[offset + 3];
        const uint32_t end = offset + HEADER_f + 4 * words;
        if (end > length)
            return false;
        if (at[offset] == number && words >= 1) {
            *value = at + offset + HEADER_f;
            return true;
        }
        offset = end;
    }
    return false;
}

uint32_t paramWord_f(const uint8_t *at, uint32_t length, uint8_t number)
{
    const uint8_t *value = nullptr;
    return paramFind_f(at, length, number, &value) ? rsvpBodyWord(value) : 0;
}

void generalFragment_f(utlPrintHandleT out, const uint8_t *at, uint32_t length)
{
    const uint8_t *bandwidth = nullptr;
    const uint32_t rate = paramFind_f(at, length, PARAM_BANDWIDTH_f, &bandwidth) ? rsvpBodyFloatWord(bandwidth) : 0;
    utlPrint(out, " %u %u", paramWord_f(at, length, PARAM_HOPS_f), rate);
    const uint8_t *latency = nullptr;
    if (!paramFind_f(at, length, PARAM_LATENCY_f, &latency) || rsvpBodyWord(latency) == LATENCY_UNKNOWN_f)
        utlPrint(out, " Unk");
    else
        utlPrint(out, " %u", rsvpBodyWord(latency));
    utlPrint(out, " %u]", paramWord_f(at, length, PARAM_MTU_f));
}

void adspec_f(utlPrintHandleT out, const rsvpAdspecT *adspec)
{
    const uint8_t *body = adspec->body;
    const uint32_t length = adspec->length < sizeof adspec->body ? adspec->length : sizeof adspec->body;
    utlPrint(out, "[a ");
    uint32_t offset = HEADER_f;
    while (offset + HEADER_f <= length) {
        const uint8_t service = body[offset];
        const char *broken = (body[offset + 1] & BREAK_BIT_f) != 0 ? " Brk" : "";
        const uint32_t words = uint32_t{body[offset + 2]} << 8 | body[offset + 3];
        const uint32_t end = offset + HEADER_f + 4 * words;
        if (end > length)
            break;
        const uint8_t *at = body + offset + HEADER_f;
        const uint32_t size = end - offset - HEADER_f;
        if (service == RSVP_SERVICE_GENERAL) {
            utlPrint(out, "[d%s", broken);
            generalFragment_f(out, at, size);
        } else if (service == RSVP_SERVICE_GUARANTEED) {
            utlPrint(out, "[g%s", broken);
            for (uint8_t number = PARAM_CTOT_f; number < PARAM_CTOT_f + 4; ++number)
                utlPrint(out, " %u", paramWord_f(at, size, number));
            utlPrint(out, "]");
        } else if (service == RSVP_SERVICE_CONTROLLED_LOAD) {
            utlPrint(out, "[c%s]", broken);
        }
        offset = end;
    }
    utlPrint(out, "]");
}

void sessionText_f(const rsvpSessionT *session, char *text)
{
    rsvpSessionText(session, text, TEXT_SIZE_f);
}

}  // namespace

void rsvpDebugPathState(const rsvpPathStateT *path, const char *what)
{
    const uint32_t out = rsvpDebugOut(CATEGORY_f);
    if (out == RSVP_DEBUG_HANDLE_NONE)
        return;
    char session[TEXT_SIZE_f];
    sessionText_f(path->session, session);
    char name[NAME_SIZE_f];
    rsvpIfCodeName(path->inIfCode, name, sizeof name);
    utlPrint(out, "Path State %s, Session: %s, Sender: %I:%u\r\n", what, session, path->senderAddress, 0u,
             path->senderPort);
    utlPrint(out, "          In Interface ..... %s\r\n", name);
    utlPrint(out, "          Out Interface(s).. ");
    interfaceNames_f(out, path->outIfList);
    utlPrint(out, "          Previous Hop...... IP Address: %I  LIH: 0x%X  UDP: %s\r\n", path->prevHopAddress, 0u,
             path->prevHopLih, LIH_DIGITS_f, rsvpInterfaceEncapGet(path->inIfCode) != 0 ? "Yes" : "No");
    utlPrint(out, "          Timer ............ %ums\r\n", path->refreshPeriod);
    utlPrint(out, "          TSpec ............ ");
    rsvpShowTspec(out, path->tspec);
    utlPrint(out, "\r\n");
    if (path->adspec != nullptr) {
        utlPrint(out, "          AD Spec .......... ");
        adspec_f(out, path->adspec);
        utlPrint(out, "\r\n");
    }
    adptDebugFlush(out);
}

void rsvpDebugResvState(const rsvpResvStateT *resv, const char *what)
{
    const uint32_t out = rsvpDebugOut(CATEGORY_f);
    if (out == RSVP_DEBUG_HANDLE_NONE)
        return;
    char session[TEXT_SIZE_f];
    sessionText_f(resv->session, session);
    char name[NAME_SIZE_f];
    rsvpIfCodeName(resv->outIfCode, name, sizeof name);
    utlPrint(out, "Resv State %s, Session: %s, Next Hop: %I\r\n", what, session, resv->nextHopAddress, 0u);
    utlPrint(out, "          Interface ........ Out Interface: %s  LIH: 0x%X\r\n", name, resv->nextHopLih,
             LIH_DIGITS_f);
    utlPrint(out, "          Style ............ %s\r\n", rsvpStyleName(resv->style));
    utlPrint(out, "          Timer ............ %ums\r\n", resv->refreshPeriod);
    if (resv->confirmAddress != 0)
        utlPrint(out, "          Confirm .......... %I\r\n", resv->confirmAddress, 0u);
    utlPrint(out, "          FlowSpec ......... ");
    rsvpShowFlowspec(out, resv->flowspec);
    utlPrint(out, "\r\n          FiltSpec ......... ");
    rsvpShowFilters(out, resv->filterList);
    utlPrint(out, "\r\n");
    adptDebugFlush(out);
}
