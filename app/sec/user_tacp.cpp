// The TACACS+ checks the command shell asks for, answered as refusals
// until a TACACS+ client exists.
#include "user.h"

uint32_t tacpTelnetPrivilegeCheck(uint32_t)
{
    return 0;
}
