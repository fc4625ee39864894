// Names of the unit: every abstract Unix socket the layer creates is named
// "quillon.<unit>.<what>". Internal to the platform layer.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include "os_error.h"

// The abstract address "quillon.<unitId>.<what>" (no NUL in the name).
// UnitIdMissing for an empty unit id, NameTooLong when it does not fit.
osErrorT OsUnitAddressMake(const char *unitId, const char *what, sockaddr_un *address,
                           socklen_t *length);
