// The PKI work word as the main loop drives it.
#include "pki.h"

volatile uint32_t pkimWork_g = 0;

void pkimService() { pkiService(); }
