// The SSH module's numbered messages, 256 to 288; 270 and 278 to 281 have
// no text.
#include <iterator>

#include "ssh_cmd.h"
#include "utlmsg.h"

namespace {

constexpr const char *messages_f[] = {
    /* 256 */ "Mutually exclusive parameters on same line",
    /* 257 */ "Parameter not seen. %s must precede %s",
    /* 258 */ "Bad username entered",
    /* 259 */ "User already exists",
    /* 260 */ "Password required",
    /* 261 */ "Bad password entered",
    /* 262 */ "Key ID required",
    /* 263 */ "Host key must be 128 bits larger than server key",
    /* 264 */ "Host key is not valid",
    /* 265 */ "Server key is not valid",
    /* 266 */ "Secure Shell connections not allowed",
    /* 267 */ "No free Secure Shell sessions",
    /* 268 */ "The hostname or IP address is invalid",
    /* 269 */ "The requested command is invalid",
    /* 270 */ nullptr,
    /* 271 */ "Failed to connect",
    /* 272 */ "Authentication required",
    /* 273 */ "Cannot set MAXSESSIONS below the number of current sessions",
    /* 274 */ "Host key not recognised - saved as ssh.key",
    /* 275 */ "Parameter %s, too many values specified; maximum is %u",
    /* 276 */ "Cannot delete master SSH session",
    /* 277 */ "Disconnecting SSH session",
    /* 278 */ nullptr,
    /* 279 */ nullptr,
    /* 280 */ nullptr,
    /* 281 */ nullptr,
    /* 282 */ "Secure Shell Server has been enabled.",
    /* 283 */ "Secure Shell Server has been disabled.",
    /* 284 */ "Secure Shell user %s added.",
    /* 285 */ "Secure Shell user %s deleted.",
    /* 286 */ "Secure Shell user %s configuration modified.",
    /* 287 */ "Secure Shell session accepted from user %s at %I",
    /* 288 */ "Secure Shell session rejected from user %s at %I",
};
static_assert(std::size(messages_f) == 288 - UTL_MSG_MODULE_BASE + 1, "one entry per number");

}  // namespace

void sshMessagesInstall()
{
    if (!utlMsgModuleTables_g[SSH_MODULE_ID].empty())
        return;
    utlMsgModuleTableSet(SSH_MODULE_ID, utlMsgTableT(messages_f, std::size(messages_f)));
}
