// The chip layer's mirroring: the device's analyser port and each port's
// mirroring on receive and on transmit.
#pragma once

#include <cstdint>

#include "swmxint.h"

// Slot 58: the port becomes the device's analyser (its learnt addresses
// dropped first); 255 takes mirroring off the device's ports. 0 or -200.
int32_t swmxMirrorPortSet(switchInstanceT *instance, uint32_t enabled, absPortNumT port, absPortNumT old);
// Slot 59: every port of the instance mirrors as its direction says while
// enabled is set, none otherwise; 0 or -200.
int32_t swmxMirrorEnable(switchInstanceT *instance, uint32_t enabled, absPortNumT port);
// Slot 60: one device port's direction (1 receive, 2 transmit, 3 both);
// applied while the instance mirrors; 0 or -200.
int32_t swmxMirrorSetPortMode(switchInstanceT *instance, uint32_t devicePort, uint32_t direction);
// The number of ports mirrored on receive (on transmit); non-zero when the
// given port is one of them.
inline constexpr uint32_t SWMX_MIRROR_PORTS_MAX = 8;
uint32_t swmxMirrorIngressPortCount(const switchPortT *port, uint32_t *count);
uint32_t swmxMirrorEgressPortCount(const switchPortT *port, uint32_t *count);
inline constexpr uint32_t SWMX_WORK_MIRROR_TAG = 0x1;
// The service of work bit 0: every instance's analyser and port directions
// written again after the mirror port's VLANs changed.
void swmxMirrorSetMirrorPortTagMode();
