// The TACACS+ checks the command shell and the login dialogue ask for,
// answered as refusals until a TACACS+ client exists.
#include "user.h"

uint32_t tacpTelnetPrivilegeCheck(uint32_t)
{
    return 0;
}

uint32_t tacpIsEnabled()
{
    return 0;
}
