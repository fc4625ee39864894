// The RADIUS method of the authentication service, as far as it goes
// without a RADIUS client: no authentication server can be configured, so
// the method never starts.
#include "userrad.h"

uint32_t userRadiusServerCount()
{
    return 0;
}

uint32_t userRadiusAuthenticateStart(userAuthRequestT *)
{
    return 0;
}
