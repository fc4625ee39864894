// The software loader and TFTP client as the main loop and the 1 s step drive them.
#pragma once

#include <cstdint>

extern volatile uint32_t loaderWork_g;
void loaderService();

// The TFTP client's 1 s step.
void tftpSecondTick();

// The software loader's state: 0 "Idle", 1 "Waiting", 2 "Loading",
// 3 "Load Complete", 4 "Load Aborted".
inline constexpr uint32_t LOADER_STATE_IDLE = 0;
inline constexpr uint32_t LOADER_STATE_WAITING = 1;
inline constexpr uint32_t LOADER_STATE_LOADING = 2;
// The state of the load in hand; Idle while the unit has no loads.
uint32_t loaderLoadInProgressGet();
