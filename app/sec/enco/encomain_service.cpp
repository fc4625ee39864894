// The encryption engine as the main loop drives it.
#include "enco.h"

volatile uint32_t encoWorkWord_g = 0;

void encoService()
{
    encoWorkWord_g = 0;
}
