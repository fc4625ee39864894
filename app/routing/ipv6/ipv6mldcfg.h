// The MLD snooping section of a saved configuration. The MLD snooping
// commands belong to the VLAN module, whose configuration writer calls it.
#pragma once

#include <cstdint>

// Writes the MLD snooping section for the pass (0 or 1) to the output
// handle. This unit has no MLD snooping, so there is nothing to write. 1.
uint32_t mldSnoopConfigWrite(uint32_t out, uint32_t pass);
