// Port authentication's configuration of ports as the trunk and VLAN checks
// ask it.
#include "pa.h"

uint32_t paPortAuthConfigured(uint32_t, uint32_t)
{
    return 0;
}

uint32_t pamacPortMapHasAuthPort(const switchPortMapT *)
{
    return 0;
}

const paDot1xPortEntryT *paDot1xPortEntryFind(uint32_t)
{
    return nullptr;
}

uint32_t portAuthPortMapHasAuthenticator(const switchPortMapT *)
{
    return 0;
}
