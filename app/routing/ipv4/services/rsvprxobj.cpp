// Copies of received object bodies into the records that keep them, in
// their wire layout. The parser refused bodies longer than the records;
// the copy checks again so that no record is ever overrun.
#include <cstring>

#include "rsvpint.h"

namespace {

uint32_t bodyCopy_f(uint8_t *to, uint32_t room, uint32_t *length, const rsvpObjRefT &body)
{
    if (body.body == nullptr || body.length > room)
        return 0;
    *length = body.length;
    std::memcpy(to, body.body, body.length);
    return 1;
}

}  // namespace

uint32_t rsvpFlowspecFromMsg(rsvpFlowspecT *to, const rsvpObjRefT &body)
{
    return bodyCopy_f(to->body, sizeof to->body, &to->length, body);
}

uint32_t rsvpTspecFromMsg(rsvpTspecT *to, const rsvpObjRefT &body)
{
    return bodyCopy_f(to->body, sizeof to->body, &to->length, body);
}

uint32_t rsvpAdspecFromMsg(rsvpAdspecT *to, const rsvpObjRefT &body)
{
    return bodyCopy_f(to->body, sizeof to->body, &to->length, body);
}
