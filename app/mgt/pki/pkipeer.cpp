// The name counter of certificates received from peers.
#include "pkipeer.h"

uint32_t pkiPeerCertNameCounter_g = 0;

void pkiPeerCertInit() { pkiPeerCertNameCounter_g = 0; }
