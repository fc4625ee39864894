// The RADIUS method of the authentication service. The RADIUS client is
// not built yet: no authentication server can be configured, so the
// method never starts and the service goes on with the next method.
#pragma once

#include <cstdint>

#include "user.h"

// The number of RADIUS authentication servers configured (alive or not).
uint32_t userRadiusServerCount();
// Hands the service's copy of a request to RADIUS: 1 when it started (the
// answer comes later through userAuthenticateDone, code 6 when no server
// answered), 0 when it could not (no server alive, or a name or password
// over 63 characters).
uint32_t userRadiusAuthenticateStart(userAuthRequestT *request);
