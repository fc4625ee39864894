// The texts the RSVP displays, debug lines and configuration share: the
// session column, the token bucket of a TSPEC or flowspec body as the
// displays print it, and the style names.
#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

#include "rsvpcmd.h"

namespace {

constexpr uint32_t SESSION_WIDTH_f = 27;
constexpr uint32_t SESSION_TEXT_SIZE_f = 48;
// Offsets in an Integrated Services body: the service number in the
// service header, then r, b, p, m and M of the token bucket, then R and S
// of the Guaranteed service's parameter.
constexpr uint32_t SERVICE_AT_f = 4;
constexpr uint32_t BUCKET_AT_f = 12;
constexpr uint32_t BUCKET_END_f = BUCKET_AT_f + 20;
constexpr uint32_t RATE_AT_f = 36;
constexpr uint32_t SLACK_AT_f = 40;
constexpr uint32_t GUARANTEED_END_f = 44;
constexpr uint32_t U32_MAX_f = 0xFFFFFFFF;

// The service letters of services 0..5.
constexpr const char *SERVICE_LETTERS_f[] = {"", "d", "g", "", "", "cl"};

// r, b, p, m, M of a body long enough for them, else zeros.
void bucket_f(const uint8_t *body, uint32_t length, uint32_t values[5])
{
    for (uint32_t k = 0; k < 5; ++k)
        values[k] = 0;
    if (body == nullptr || length < BUCKET_END_f)
        return;
    for (uint32_t k = 0; k < 3; ++k)
        values[k] = rsvpBodyFloatWord(body + BUCKET_AT_f + 4 * k);
    values[3] = rsvpBodyWord(body + BUCKET_AT_f + 12);
    values[4] = rsvpBodyWord(body + BUCKET_AT_f + 16);
}

}  // namespace

uint32_t rsvpBodyWord(const uint8_t *at)
{
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

uint32_t rsvpBodyFloatWord(const uint8_t *at)
{
    const float value = std::bit_cast<float>(rsvpBodyWord(at));
    if (std::isnan(value) || value <= 0)
        return 0;
    if (value >= 4294967296.0f)
        return U32_MAX_f;
    return static_cast<uint32_t>(value);
}

void rsvpShowSessionColumn(utlPrintHandleT out, const rsvpSessionT *session, bool blank)
{
    if (blank) {
        utlPrint(out, "%r", ' ', SESSION_WIDTH_f);
        return;
    }
    char text[SESSION_TEXT_SIZE_f];
    rsvpSessionText(session, text, sizeof text);
    utlPrint(out, "%w", text, SESSION_WIDTH_f);
}

void rsvpShowTspec(utlPrintHandleT out, const rsvpTspecT *tspec)
{
    const uint8_t *body = tspec != nullptr ? tspec->body : nullptr;
    const uint32_t length = tspec != nullptr ? std::min<uint32_t>(tspec->length, sizeof tspec->body) : 0;
    uint32_t v[5];
    bucket_f(body, length, v);
    utlPrint(out, "[t,%u,%u,%u,%u,%u]", v[0], v[1], v[2], v[3], v[4]);
}

void rsvpShowFlowspec(utlPrintHandleT out, const rsvpFlowspecT *flowspec)
{
    const uint8_t *body = flowspec != nullptr ? flowspec->body : nullptr;
    const uint32_t length = flowspec != nullptr ? std::min<uint32_t>(flowspec->length, sizeof flowspec->body) : 0;
    uint32_t v[5];
    bucket_f(body, length, v);
    const uint32_t service = body != nullptr && length > SERVICE_AT_f ? body[SERVICE_AT_f] : 0;
    const char *letters = service < std::size(SERVICE_LETTERS_f) ? SERVICE_LETTERS_f[service] : "";
    utlPrint(out, "[%s,%u,%u", letters, v[0], v[1]);
    if (v[2] == U32_MAX_f)
        utlPrint(out, ",Inf");
    else
        utlPrint(out, ",%u", v[2]);
    utlPrint(out, ",%u,%u", v[3], v[4]);
    if (service == RSVP_SERVICE_GUARANTEED && length >= GUARANTEED_END_f)
        utlPrint(out, ",%u,%u", rsvpBodyFloatWord(body + RATE_AT_f), rsvpBodyWord(body + SLACK_AT_f));
    utlPrint(out, "]");
}

void rsvpShowFilters(utlPrintHandleT out, utlListT filters)
{
    const char *separator = "";
    utlListIterT iterator;
    utlListIterInit(&iterator, filters);
    while (const auto *filter = reinterpret_cast<const rsvpFilterT *>(utlListIterNext(&iterator))) {
        utlPrint(out, "%s%I:%u", separator, filter->address, 0u, filter->port);
        separator = ", ";
    }
    if (*separator == '\0')
        utlPrint(out, "None");
}

const char *rsvpStyleName(uint32_t style)
{
    switch (style) {
    case RSVP_STYLE_WF: return "WF";
    case RSVP_STYLE_FF: return "FF";
    case RSVP_STYLE_SE: return "SE";
    default: return "  ";
    }
}
