// The encryption engine as the main loop drives it.
#include "enco.h"

volatile uint32_t encoWork_g = 0;

void encoService()
{
    encoWork_g = 0;
}
