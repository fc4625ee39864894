// Certificates received from peers (SSL, key exchange) are entered into the
// certificate database under generated names; the counter numbers them.
#pragma once

#include <cstdint>

extern uint32_t pkiPeerCertNameCounter_g;

// PKI start-up: the name counter back to 0.
void pkiPeerCertInit();
