// The BOOTP module's own numbered messages (257 to 265, printed under
// module 39), the messages of the settings operations' status codes, the
// board check of the option 82 commands and the policies' display names.
#include <array>
#include <cstdarg>

#include "bootpcmd.h"
#include "shim_board_info.h"

namespace {

constexpr std::array<const char *, 10> texts_f{
    /* 256 */ nullptr,
    /* 257 */ "Max. number of relay dest. addresses exceeded",
    /* 258 */ "Specified relay destination does not exist",
    /* 259 */ "Specified relay destination already exists",
    /* 260 */ "BOOTP relay agent is already disabled",
    /* 261 */ "BOOTP relay agent is already enabled",
    /* 262 */ "Unknown internal error",
    /* 263 */ "Invalid BOOTP relay destination",
    /* 264 */ "The BOOTP Relay module is not currently enabled",
    /* 265 */ "There is a conflict with DHCP. Only one of BOOTP RELAY or DHCP can be enabled",
};
static_assert(texts_f.size() == BOOTP_MSG_DHCP_CONFLICT - UTL_MSG_MODULE_BASE + 1);

void messageV_f(uint32_t handle, uint32_t severity, uint32_t number, va_list arguments)
{
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, BOOTP_MODULE_ID, number), arguments);
}

void message_f(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    messageV_f(handle, severity, number, arguments);
    va_end(arguments);
}

uint32_t statusMessage_f(uint32_t status)
{
    switch (status) {
    case BOOTP_TOO_MANY_DESTINATIONS: return BOOTP_MSG_TOO_MANY;
    case BOOTP_NO_SUCH_DESTINATION: return BOOTP_MSG_NO_SUCH;
    case BOOTP_DESTINATION_EXISTS: return BOOTP_MSG_EXISTS;
    case BOOTP_ALREADY_DISABLED: return BOOTP_MSG_ALREADY_DISABLED;
    case BOOTP_ALREADY_ENABLED: return BOOTP_MSG_ALREADY_ENABLED;
    case BOOTP_BAD_DESTINATION: return BOOTP_MSG_BAD_DESTINATION;
    case BOOTP_DHCP_SERVER_ENABLED: return BOOTP_MSG_DHCP_CONFLICT;
    default: return BOOTP_MSG_INTERNAL;
    }
}

}  // namespace

// The command records hang from the verb tables; what is left to install
// is the message table.
void bootpCmdInstall()
{
    utlMsgModuleTableSet(BOOTP_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}

void bootpCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    messageV_f(context->handle, severity, number, arguments);
    va_end(arguments);
}

int32_t bootpCmdDone(const cmdContextT *context)
{
    bootpCmdMessage(context, UTL_MSG_SEVERITY_INFO, BOOTP_CMSG_SUCCESS);
    return 1;
}

void bootpCmdStatusPrint(uint32_t handle, uint32_t status)
{
    if (status == BOOTP_OK)
        message_f(handle, UTL_MSG_SEVERITY_INFO, BOOTP_CMSG_SUCCESS);
    else
        message_f(handle, UTL_MSG_SEVERITY_ERROR, statusMessage_f(status));
}

uint32_t bootpCmdSwitchCheck(const cmdContextT *context, const char *what)
{
    if (boardIsSwitch())
        return 1;
    bootpCmdMessage(context, UTL_MSG_SEVERITY_ERROR, BOOTP_CMSG_UNAVAILABLE, what);
    return 0;
}
