// The RSVP module's own numbered messages (from 256, printed under module
// 76), the severities of the common ones the commands print, and the
// checks several handlers share.
#include <array>
#include <cstdarg>

#include "rsvpcmd.h"

namespace {

constexpr std::array<const char *, 1> texts_f{{
    /* 256 */ "Parameter(s) %s invalid with proxy entry of type %s",
}};
static_assert(texts_f.size() == RSVP_MSG_PROXY_TYPE - UTL_MSG_MODULE_BASE + 1);

uint32_t severity_f(uint32_t number)
{
    switch (number) {
    case RSVP_CMSG_SUCCESS:
    case RSVP_CMSG_NONE: return UTL_MSG_SEVERITY_INFO;
    case RSVP_CMSG_ALREADY_ENABLED:
    case RSVP_CMSG_ALREADY_DISABLED: return UTL_MSG_SEVERITY_WARNING;
    default: return UTL_MSG_SEVERITY_ERROR;
    }
}

}  // namespace

// The command records hang from the verb tables; what is left to install
// is the message table (installing it again replaces it with itself).
void rsvpCmdInstall()
{
    utlMsgModuleTableSet(RSVP_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}

void rsvpCmdMessage(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity_f(number), RSVP_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t rsvpCmdDone(const cmdContextT *context)
{
    rsvpCmdMessage(context, RSVP_CMSG_SUCCESS);
    return 1;
}

rsvpInterfaceT *rsvpCmdInterfaceRecord(const cmdContextT *context, const rsvpCmdParamsT *params)
{
    if (!rsvpCmdValued(params, RSVP_P_INTERFACE)) {
        rsvpCmdMessage(context, RSVP_CMSG_VALUE_REQUIRED, "INTERFACE");
        return nullptr;
    }
    rsvpInterfaceT *record = rsvpInterfaceFind(params->interface.mibIfIndex);
    if (record == nullptr)
        rsvpCmdMessage(context, RSVP_CMSG_INVALID_INTERFACE);
    return record;
}
