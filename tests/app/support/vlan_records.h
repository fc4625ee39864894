// The VLAN module's records as tests leave them: every VLAN a test made
// taken out of the list and destroyed, so the next test starts without any.
#pragma once

#include <cstdint>

#include "vlan.h"

inline void VlanRecordsDestroyAll()
{
    for (uint32_t vid = 1; vid < VLAN_VID_LIMIT; ++vid) {
        if (vlanRecordT *vlan = vlanTable_g[vid]; vlan != nullptr) {
            const vlanKeyT key = vlanKeyOf(vlan);
            vlanListFindRemove(&key);
            vlanDestroy(vlan);
        }
    }
}
