// BGP as the main loop drives it.
#pragma once

#include <cstdint>

extern volatile uint32_t bgpWork_g;
void bgpService();

// The router's autonomous system number as BGP sees it. No confederation
// is configured in this image.
// 1 when the number is one of the confederation's peer ASes.
uint32_t bgpConfedPeerAsIs(uint32_t as);
// The IP module's AS number changed: the peers are checked against it.
void bgpLocalAsChanged();
