// The software loader and TFTP client as the main loop and the 1 s step drive them.
#include "loader.h"

volatile uint32_t loaderWork_g = 0;

void loaderService()
{
    loaderWork_g = 0;
}

void tftpSecondTick() {}

uint32_t loaderIsBusy()
{
    return 0;
}
