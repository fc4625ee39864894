// Remote command sessions: the security status a request carries from its
// originating TTY, and the remote device on every executing unit that
// stands for the originating user with that status.
#include <cstring>

#include "curstkint.h"
#include "mono.h"
#include "tty.h"
#include "user.h"

namespace {

const char *yesNo_f(uint32_t flag) { return flag != 0 ? "Y" : "N"; }

uintptr_t yn_f(uint32_t flag) { return reinterpret_cast<uintptr_t>(yesNo_f(flag)); }

// Originating TTYs: the GUI's command device and the sessions above the
// console. Their remote devices are host x 256 + the TTY.
bool originatingTty_f(uint32_t tty) { return tty == CMD_STK_GUI_TTY || (tty > TTY_FIRST && tty <= 0xff); }

}  // namespace

bool cmdStkGatherSecurity(uint32_t tty, cmdStkDataT *data)
{
    if (tty == CMD_STK_GUI_TTY) {
        data->loginType = 0;
        data->instance = 0;
        data->kind = TTY_KIND_GUI;
        data->stillSecure = 0;
    } else {
        uint8_t login = 0;
        uint32_t instance = 0;
        uint16_t kind = 0;
        if (ttyLoggedInGet(tty, &login) == 0 || ttySessionOwnerGet(tty, &instance, &kind, nullptr) == 0) {
            cmdStkError(__func__, "couldn't get TTY information");
        } else {
            data->loginType = login;
            data->instance = instance;
            data->kind = kind;
        }
        uint8_t stillSecure = 0;
        if (ttyStillSecureGet(tty, &stillSecure) == 0)
            cmdStkError(__func__, "couldn't get sec status, assuming insecure");
        data->stillSecure = stillSecure;
    }
    cmdStkTrace(__func__, "secStatus %s", yn_f(data->stillSecure));
    // The user's rights: the account's flags, or for a login without an
    // account the session's own privilege and officer attribute. A TTY
    // without a session (the GUI's) is as privileged as its line.
    if (const userRecordT *user = ttyGetUserEntry(tty); user != nullptr) {
        data->manager = user->manager != 0 ? 1 : 0;
        data->securityOfficer = user->securityOfficer != 0 ? 1 : 0;
    } else if (uint16_t privilege = 0; ttyPrivilegeGet(tty, &privilege) != 0) {
        uint16_t officer = 0;
        ttySecurityOfficerGet(tty, &officer);
        data->manager = privilege != 0 ? 1 : 0;
        data->securityOfficer = officer != 0 ? 1 : 0;
    } else if (tty == CMD_STK_GUI_TTY) {
        data->manager = 1;
        data->securityOfficer = 0;
    } else {
        cmdStkError(__func__, "ttyGetUserEntry failed to get entryPt");
        return false;
    }
    data->tty = static_cast<uint8_t>(tty);
    data->ssh = data->kind == TTY_KIND_SSH ? 1 : 0;
    cmdStkTrace(__func__, "login type %u, stillSecure %s", data->loginType, yn_f(data->stillSecure));
    cmdStkTrace(__func__, "user manager %s, IsSecOff %s sshAuthorised %s", yn_f(data->manager),
                yn_f(data->securityOfficer), yn_f(data->ssh));
    return true;
}

userRecordT *cmdStkCreateStackingUser(const cmdStkDataT &data)
{
    void *buffer = monoAppBufferTryGet();
    if (buffer == nullptr)
        return nullptr;
    static_assert(sizeof(userRecordT) <= MONO_APP_BUFFER_USER_SIZE);
    std::memset(buffer, 0, sizeof(userRecordT));
    auto *user = static_cast<userRecordT *>(buffer);
    user->manager = data.manager != 0 ? 1 : 0;
    user->securityOfficer = data.securityOfficer != 0 ? 1 : 0;
    user->login = data.loginType;
    cmdStkTrace(__func__, "isManager %s, isSecOff %s, login %u", yn_f(user->manager), yn_f(user->securityOfficer),
                data.loginType);
    return user;
}

bool cmdStkSetupTtyDevice(const cmdStkDataT &data)
{
    if (data.tag != CMD_STK_TAG) {
        cmdStkError(__func__, "Ptr [%x] magic number is invalid", reinterpret_cast<uintptr_t>(&data), 8);
        return false;
    }
    const uint32_t device = cmdStkRemoteDevice(data.host, data.tty);
    if (data.host < 1 || data.host > 32 || !originatingTty_f(data.tty)) {
        cmdStkError(__func__, "error creating TTY instance:%u", device);
        return false;
    }
    if (ttySessionOwnerGet(device, nullptr, nullptr, nullptr) == 0) {
        cmdStkTrace(__func__, "creating TTY instance:%u", device);
        if (ttySessionAllocate(device) == 0) {
            cmdStkError(__func__, "error creating TTY instance:%u", device);
            return false;
        }
    } else {
        cmdStkTrace(__func__, "TTY instance:%u exists, updating it", device);
    }
    ttyStateSet(device, TTY_STATE_BUSY);
    cmdStkTrace(__func__, "mode set to %u", TTY_STATE_BUSY);
    if (ttyLoggedInSet(device, data.loginType) == 0) {
        cmdStkError(__func__, "error setting login to %u", data.loginType);
        return false;
    }
    cmdStkTrace(__func__, "login type set to %u", data.loginType);
    ttyInstanceSet(device, data.instance);
    ttySessionKindSet(device, static_cast<uint16_t>(data.kind));
    if (userRecordT *user = ttyGetUserEntry(device); user != nullptr) {
        user->manager = data.manager != 0 ? 1 : 0;
        user->securityOfficer = data.securityOfficer != 0 ? 1 : 0;
    } else if (userRecordT *made = cmdStkCreateStackingUser(data); made != nullptr) {
        ttySetUserEntry(device, made);
    } else {
        cmdStkError(__func__, "no user record for TTY instance:%u", device);
        return false;
    }
    const uint16_t manager = data.manager != 0 ? 1 : 0;
    ttyPrivilegeSet(device, manager);
    if (uint16_t read = 0; ttyPrivilegeGet(device, &read) == 0 || read != manager)
        cmdStkError(__func__, "error setting isManager to %u (%u)", manager, read);
    else
        cmdStkTrace(__func__, "isManager set to %s", yn_f(manager));
    const uint16_t officer = data.securityOfficer != 0 ? 1 : 0;
    ttySecurityOfficerSet(device, officer);
    if (uint16_t read = 0; ttySecurityOfficerGet(device, &read) == 0 || read != officer)
        cmdStkError(__func__, "error setting isSecOff to %u (%u)", officer, read);
    else
        cmdStkTrace(__func__, "isSecOff set to %s", yn_f(officer));
    ttyStillSecureSet(device, data.stillSecure);
    cmdStkTrace(__func__, "stillSecure set to %s", yn_f(data.stillSecure));
    ttyPromptModeSet(device, TTY_PROMPT_NONE);
    return true;
}
