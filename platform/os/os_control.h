// The process's control socket ("quillon.<unit>.control.<pid>"): other
// processes of the unit ask through it to park one of its tasks for an
// exception. Internal to the operating-system layer.
#pragma once

#include <cstdint>

#include "os.h"

// Starts serving the control socket of this process (once per process; a
// forked child starts its own). Nothing to serve without a unit id.
osErrorT OsControlStart();
// Asks the process `pid` of the unit to park its task `tid` and report the
// exception; its answer is returned. AddressSpaceNotFound when no process of
// the unit serves that pid; TimedOut when the process took the request but
// gave no answer within the wait, or at once when the host keeps it stopped.
osErrorT OsControlParkRequest(uint32_t pid, uint32_t tid, uint32_t code,
                              const osExceptionRecordT *record);
