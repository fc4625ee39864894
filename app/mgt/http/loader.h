// The software loader and TFTP client as the main loop and the 1 s step drive them.
#pragma once

#include <cstdint>

extern volatile uint32_t loaderWork_g;
void loaderService();

// The TFTP client's 1 s step.
void tftpSecondTick();
