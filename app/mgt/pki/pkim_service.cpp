// PKI management as the main loop drives it.
#include "pkim.h"

volatile uint32_t pkimWork_g = 0;

void pkimService()
{
    pkimWork_g = 0;
}
