// The SSH module's numbered messages.
#include <array>

#include "ssh_cmd.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MESSAGE_COUNT = SSH_MSG_BAD_HOST - UTL_MSG_MODULE_BASE + 1;
constexpr std::array<const char *, MESSAGE_COUNT> messages_f = [] {
    std::array<const char *, MESSAGE_COUNT> table{};
    table[SSH_MSG_BAD_HOST - UTL_MSG_MODULE_BASE] = "The hostname or IP address is invalid";
    return table;
}();

}  // namespace

void sshMessagesInstall()
{
    if (!utlMsgModuleTables_g[SSH_MODULE_ID].empty())
        return;
    utlMsgModuleTableSet(SSH_MODULE_ID, utlMsgTableT(messages_f.data(), messages_f.size()));
}
