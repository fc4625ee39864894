// The remote methods of the authentication service: each client's entry.
#include "user_authint.h"
#include "userrad.h"

// The TACACS client has no entry yet: its method never starts.
const userAuthMethodsT userAuthMethodsDefault_g = {
    {userRadiusServerCount, userRadiusAuthenticateStart, nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {tacpIsEnabled, nullptr, nullptr, nullptr, nullptr, nullptr},
};

userAuthMethodsT userAuthMethods_g = userAuthMethodsDefault_g;
