// Name look-ups the User module asked for: their completions are kept.
#include "user.h"

userDnsCompletionT userDnsLast_g{};

void userDnsResolved(uint32_t status, uint32_t handle, uint32_t ipv4)
{
    userDnsLast_g = {userDnsLast_g.count + 1, status, handle, ipv4};
}
