// What other modules ask of TACACS+ about its logged-in users: a
// session's password, a user's privilege class, outgoing telnet, and the
// server's prompt text of a session.
#include <cstring>
#include <strings.h>

#include "tacp_loginint.h"
#include "tty.h"

namespace {

// The first entry of the name (logged in only when asked).
const tacpUserT *firstOfName_f(const char *name, bool loggedIn)
{
    if (name == nullptr)
        return nullptr;
    for (utlQueueT *link = tacpUserList_g.next; link != nullptr && link != &tacpUserList_g; link = link->next) {
        const auto *entry = reinterpret_cast<const tacpUserT *>(link);
        if ((!loggedIn || entry->loggedIn != 0) && strcasecmp(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

}  // namespace

uint32_t tacpUserPasswordCheck(uint32_t tty, const char *name, const char *password)
{
    const tacpUserT *entry = tacpUserFind(tty, name);
    if (entry == nullptr || entry->loggedIn == 0 || password == nullptr || password[0] == '\0' ||
        std::strcmp(entry->password, password) != 0)
        return 0;
    ++userCountersGet()->logins;
    return 1;
}

uint32_t tacpUserPrivilegeGet(const char *name)
{
    const tacpUserT *entry = firstOfName_f(name, true);
    if (entry == nullptr)
        return 0;
    if (entry->privLevel >= TACP_LEVEL_OFFICER)
        return 3;
    if (entry->privLevel >= TACP_LEVEL_MANAGER)
        return 2;
    return entry->privLevel >= TACP_LEVEL_USER ? 1 : 0;
}

uint32_t tacpUserTelnetAllowed(const char *name)
{
    if (tacpTelnetLevel_g < 0)
        return 0;
    const tacpUserT *entry = firstOfName_f(name, false);
    if (entry == nullptr || entry->loggedIn == 0)
        return 0;
    return static_cast<int32_t>(entry->privLevel) >= tacpTelnetLevel_g ? 1 : 0;
}

uint32_t tacpTelnetPrivilegeCheck(uint32_t tty)
{
    uint8_t kind = 0;
    if (ttyLoggedInGet(tty, &kind) == 0 || kind != TACP_LOGGED_IN)
        return 0;
    return tacpUserTelnetAllowed(ttyLoginNameGet(tty));
}
