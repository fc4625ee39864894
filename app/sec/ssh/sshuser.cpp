// The SSH user list: the accounts that may log in over SSH, newest first,
// each found by its exact name, with the failed-login counts that disable
// an account after five consecutive failures.
#include <cstring>

#include "sshint.h"
#include "sshkeyint.h"
#include "utl_memory.h"

namespace {

// The longest name a record holds.
constexpr uint32_t NAME_MAX = sizeof(sshUserT::name) - 1;

// A name matches a record whose name is the same over the longer of the
// two, letter case counting.
uint32_t nameMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *name = reinterpret_cast<const char *>(key);
    const auto *user = reinterpret_cast<const sshUserT *>(item);
    return std::strcmp(name, user->name) == 0 ? UTL_LIST_MATCH : 0;
}

uint32_t isRecord_f(uintptr_t key, uintptr_t item) { return key == item ? UTL_LIST_MATCH : 0; }

void recordFree_f(sshUserT *user)
{
    UtlMemWipe(user, sizeof *user);
    utlFreeListPut(&sshServer_g.userFree, user);
}

}  // namespace

void sshUsersInitialise()
{
    if (utlListStateGet(sshServer_g.users) == UTL_LIST_STATE_INVALID) {
        sshServer_g.users = utlListCreate(UTL_LIST_FRONT, nameMatch_f, nullptr);
        // Commands grow the list: a full pool refuses a new user instead
        // of taking the last buffers.
        utlFreeListCreateBounded(&sshServer_g.userFree, sizeof(sshUserT));
    } else {
        while (auto *user = reinterpret_cast<sshUserT *>(utlListRemoveFirst(sshServer_g.users)))
            recordFree_f(user);
    }
    sshKeyTimerInit();
}

sshUserT *sshUserFind(const char *name)
{
    if (name == nullptr || utlListStateGet(sshServer_g.users) == UTL_LIST_STATE_INVALID)
        return nullptr;
    return reinterpret_cast<sshUserT *>(utlListFindMatch(sshServer_g.users, reinterpret_cast<uintptr_t>(name)));
}

sshUserT *sshUserAdd(const char *name)
{
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length == 0 || length > NAME_MAX)
        return nullptr;
    auto *user = static_cast<sshUserT *>(utlFreeListGetZeroed(&sshServer_g.userFree));
    if (user == nullptr)
        return nullptr;
    std::memcpy(user->name, name, length);
    user->status = 1;
    user->keyId = SSH_KEY_NONE;
    user->address.family = SSH_FAMILY_NONE;
    user->mask = 0xFFFFFFFF;
    user->shell = 1;
    utlListAdd(sshServer_g.users, reinterpret_cast<uintptr_t>(user));
    return user;
}

void sshUserRemove(sshUserT *user)
{
    if (user == nullptr ||
        utlListFindByFunc(sshServer_g.users, reinterpret_cast<uintptr_t>(user), isRecord_f) == 0)
        return;
    utlListRemoveCurrent(sshServer_g.users);
    recordFree_f(user);
}

void sshUserEnable(sshUserT *user)
{
    user->status = 1;
    user->consecutiveFailures = 0;
}

void sshUserDisable(sshUserT *user) { user->status = 0; }

sshUserT *sshUserNext(const sshUserT *previous)
{
    // The configuration is written by every module's writer, also in a
    // program where the SSH module was never started: no list, no users.
    utlListIterT walk;
    if (utlListStateGet(sshServer_g.users) == UTL_LIST_STATE_INVALID || utlListIterInit(&walk, sshServer_g.users) != 0)
        return nullptr;
    bool found = previous == nullptr;
    while (uintptr_t item = utlListIterNext(&walk)) {
        if (found)
            return reinterpret_cast<sshUserT *>(item);
        found = item == reinterpret_cast<uintptr_t>(previous);
    }
    return nullptr;
}

uint32_t sshUserFailure(sshSessionT *, sshUserT *user)
{
    ++user->consecutiveFailures;
    ++user->totalFailures;
    if (user->consecutiveFailures < SSH_USER_LOCKOUT)
        return 0;
    user->status = 0;
    return user->consecutiveFailures == SSH_USER_LOCKOUT ? 1 : 0;
}
