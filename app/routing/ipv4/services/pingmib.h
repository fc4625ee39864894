// The ping MIB of module Ping: an SNMP manager sets the ping parameters,
// starts and stops one ping under owner 15 and reads its results.
#pragma once

// Registers the objects, creates the SNMP ping row from the defaults and
// clears the trap flags (module start).
void pingMibInit();
