// The texts of module Ping's numbered messages, for the ping engine, trace
// route, ping polling and the commands alike.
#include <array>
#include <cstdarg>

#include "pingcmd.h"
#include "pingcmdint.h"

namespace {

constexpr uint32_t COUNT_f = PING_MSG_LAST - UTL_MSG_MODULE_BASE + 1;

constexpr std::array<const char *, COUNT_f> texts_f = [] {
    std::array<const char *, COUNT_f> table{};
    const auto set = [&table](uint32_t number, const char *text) { table[number - UTL_MSG_MODULE_BASE] = text; };
    set(PING_MSG_ACTIVE_ALREADY, "%s is currently active");
    set(PING_MSG_MODULE_INACTIVE, "%s module is not active");
    set(PING_MSG_COMBINATION, "Illegal parameter combination, refer to online HELP (HELP PING)");
    set(PING_MSG_NO_DESTINATION, "The destination is either unspecified or invalid");
    set(PING_MSG_DEFAULT_SOURCE, "Invalid source: %I, default source address %I will be used");
    set(PING_MSG_CONTINUOUS_LIMIT, "No more than %u packets may be sent continuously");
    set(PING_MSG_NO_INFO, "No %s info for this device");
    set(PING_MSG_OTHER_USERS, "Other logged-in users still using the PING and/or TRACE");
    set(PING_MSG_PURGED, "The current %s information has been purged by device %u (%s)");
    set(PING_MSG_BAD_SOURCE, "Invalid IP source address %I");
    set(PING_MSG_NO_ROUTE_TO, "No route to destination %I");
    set(PING_MSG_APPLETALK_LENGTH, "Maximum packet length for AppleTalk PING is %u");
    set(PING_MSG_INCOMPATIBLE, "Incompatible source and destination types");
    set(PING_MSG_TIMEOUT_LIMIT, "The timeout must be less than or equal to 60 seconds");
    set(PING_MSG_BAD_IPV6_SOURCE, "Invalid IPv6 source address");
    set(PING_MSG_NO_IPV6_ROUTE, "No route to destination IPV6 address");
    set(PING_MSG_NO_IPV6_INTERFACES, "No IPV6 interfaces found");
    set(PING_MSG_NO_SOURCE_INTERFACE, "No interface for source IP address");
    set(PING_MSG_SAMPLESIZE, "SAMPLESIZE must be greater than or equal to FAILCOUNT");
    set(PING_MSG_NOT_ACTIVE, "There is no currently active %s");
    set(PING_MSG_HOST_NAME_LENGTH, "Hostname exceeds the maximum length of %u characters");
    set(PING_MSG_BOUND, "%s must be %s than %s");
    return table;
}();

}  // namespace

void pingMessagesInstall()
{
    utlMsgModuleTableSet(PING_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}

void pingMsg(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, PING_MODULE_ID, number), arguments);
    va_end(arguments);
}
