// Name look-ups the User module asked for: an account's address goes to
// the authentication service's request; the completions of any other
// look-up are kept.
#include "ipgnam.h"
#include "user.h"
#include "user_authint.h"

userDnsCompletionT userDnsLast_g{};

void userDnsResolved(uint32_t status, uint32_t handle, uint32_t ipv4)
{
    if (userAuthLookupResolved(handle, status == IP_DNS_STATUS_IPV4_OK ? 1 : 0, ipv4) != 0)
        return;
    userDnsLast_g = {userDnsLast_g.count + 1, status, handle, ipv4};
}
