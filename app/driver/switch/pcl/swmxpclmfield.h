// The allocator's PCE filter fields: one match-field slot encoded as the
// value and mask of its kit field.
#pragma once

#include <cstdint>

#include "swmxpclmallocint.h"

// Fills the first bytes of the field's value and mask from the slot (the
// field's type and other bytes are left as they are); an IPX field narrows
// a multi-type PCE's sub-types to other Ethernet. False for a code that a
// PCE cannot carry.
bool swmxPclFilterFieldEncode(const pclMatchFieldT &slot, pceFilterFieldT *field, uint32_t *pktTypeSet);
