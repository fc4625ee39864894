// SHOW SSH USER: the user list, or one user's details. A password is never
// shown, not even as its digest.
#include "sshcmd.h"
#include "sshint.h"
#include "utlprint.h"
#include "utlsprint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t RULE_WIDTH = 76;
constexpr uint32_t ADDRESS_ROOM = 48;

// The address restriction as "%I" or "%I6" text, "" for none.
void restriction_f(const sshUserT *user, char (&out)[ADDRESS_ROOM])
{
    out[0] = '\0';
    const uint8_t *bytes = user->address.address;
    if (user->address.family == SSH_FAMILY_IPV4) {
        uint32_t address = 0;
        utlBytesGetU32(bytes, &address);
        utlSnprint(out, sizeof out, "%I", address, 0u);
    } else if (user->address.family == SSH_FAMILY_IPV6) {
        utlSnprint(out, sizeof out, "%I6", bytes);
    }
}

bool rsa_f(const sshUserT *user) { return user->method == SSH_AUTH_RSA; }

}  // namespace

void sshShowUsers(uint32_t handle)
{
    utlPrint(handle, "\r\nSecure Shell User List\r\n\r\n");
    utlPrint(handle, "User             IP Address                               Auth KeyId Status\r\n%r\r\n", '-',
             RULE_WIDTH);
    for (const sshUserT *user = sshUserNext(nullptr); user != nullptr; user = sshUserNext(user)) {
        if (cmdOutputPace(handle) == 0)
            return;
        char address[ADDRESS_ROOM];
        restriction_f(user, address);
        const uint32_t keyId = rsa_f(user) ? static_cast<uint32_t>(user->keyId) : 0;
        utlPrint(handle, "%w %w %w %U %s\r\n", user->name, 16, address, 40, rsa_f(user) ? "RSA" : "Pass", 4, keyId,
                 5, user->status != 0 ? "enabled" : "disabled");
    }
}

uint32_t sshShowUser(uint32_t handle, const char *name)
{
    const sshUserT *user = sshUserFind(name);
    if (user == nullptr)
        return 0;
    utlPrint(handle, "User...................... %s\r\n", user->name);
    utlPrint(handle, "Status.................... %s\r\n", user->status != 0 ? "Enabled" : "Disabled");
    const char *method = user->method == SSH_AUTH_PASSWORD ? "Password" : rsa_f(user) ? "RSA     " : "None    ";
    utlPrint(handle, "Authentication method..... %s\r\n", method);
    if (rsa_f(user) && user->keyId != SSH_KEY_NONE)
        utlPrint(handle, "RSA key ID................ %u\r\n", static_cast<uint32_t>(user->keyId));
    utlPrint(handle, "Shell..................... %s\r\n", user->shell != 0 ? "Yes" : "No");
    char address[ADDRESS_ROOM];
    restriction_f(user, address);
    if (user->address.family == SSH_FAMILY_IPV4) {
        utlPrint(handle, "IpAddress................. %s\r\n", address);
        utlPrint(handle, "Mask...................... %I\r\n", user->mask, 0u);
    } else {
        utlPrint(handle, "IpAddress................. %s\r\n", address[0] != '\0' ? address : "-");
        utlPrint(handle, "Mask...................... -\r\n");
    }
    utlPrint(handle, "Failed Logins............. %u\r\n\r\n", user->totalFailures);
    return 1;
}
