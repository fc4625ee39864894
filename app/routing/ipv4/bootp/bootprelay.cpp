// The BOOTP relay's enabled word.
#include "bootp.h"

namespace {

uint32_t relayEnabled_f = 0;

}  // namespace

uint32_t bootpRelayIsEnabled()
{
    return relayEnabled_f;
}

void bootpRelayEnabledSet(uint32_t enabled)
{
    relayEnabled_f = enabled != 0 ? 1 : 0;
}
