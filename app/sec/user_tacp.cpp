// The TACACS+ check the command shell asks for, answered as a refusal
// until the login logic answers it.
#include "user.h"

uint32_t tacpTelnetPrivilegeCheck(uint32_t)
{
    return 0;
}
