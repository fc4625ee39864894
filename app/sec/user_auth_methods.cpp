// The remote methods of the authentication service: each client's entry.
#include "tacp.h"
#include "user_authint.h"
#include "user_tacacs.h"
#include "userrad.h"

const userAuthMethodsT userAuthMethodsDefault_g = {
    {userRadiusServerCount, userRadiusAuthenticateStart, nullptr, nullptr, userRadiusSessionEnded, nullptr},
    {userTacacsServerCount, userTacacsStart, userTacacsLoginCheckStart, userTacacsLogoff, userTacacsSessionEnded,
     userTacacsSlipOn},
    {tacpIsEnabled, tacpAuthenticateStart, tacpLoginCheckStart, tacpSessionLogoff, tacpSessionEnded, nullptr},
};

userAuthMethodsT userAuthMethods_g = userAuthMethodsDefault_g;
