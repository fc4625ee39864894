// The finger client (module 83, "Finger"): FINGER asks the finger server of
// a remote host (TCP port 79) about one user or about all users and prints
// the answer on the session that gave the command. One request a session
// runs at a time, on the main loop, driven by TCP's callbacks and a 7.5 s
// timer, while the session's prompt is off. The router offers no finger
// server.
#pragma once

#include <cstdint>

#include "utlcmd.h"

inline constexpr uint32_t FINGER_MODULE_ID = 83;

// The module initialiser (module table slot 0): the request free list, the
// module's timer queue, the queue of active requests, the message table.
void fingerModuleInit();

// 1 while the session (output handle) has a request running, else 0.
uint32_t fingerRequestActive(uint32_t handle);

// FINGER [user]@host[@host...] [DETAIL={LOW|HIGH}].
extern const utlCmdRecordT fingerFingerRecord_g;
