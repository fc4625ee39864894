// The hardware MAC table walked entry by entry, VLAN by VLAN.
#include "swmxvlanfdb.h"

#include <cstring>

#include "swmxint.h"
#include "swmxmain.h"
#include "switchkit_fdb.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint16_t LAST_VID = 4094;
constexpr uint32_t TARGET_BYTE = 0xFF;
constexpr uint32_t KIT_STATIC = 1;

absPortNumT portOf_f(const gfdbEntryT &entry)
{
    if ((entry.target & SWMX_TRUNK_WORD) != 0)
        return SWITCH_PORT_NONE;
    const swmxDynT *dyn = swmxDevDyn(entry.target >> 8 & TARGET_BYTE);
    const switchInstanceT *instance = dyn != nullptr ? dyn->switchInstPt : nullptr;
    const uint32_t port = entry.target & TARGET_BYTE;
    return instance != nullptr && port < SWITCH_DEV_PORT_MAX ? instance->absPort[port] : SWITCH_PORT_NONE;
}

}  // namespace

void swmxVlanFdbWalk(swmxFdbVisitT fn, void *data)
{
    for (uint16_t vid = 1; vid <= LAST_VID; ++vid) {
        uint32_t exists = 0;
        if (gvlnVlanExists(vid, &exists) != GT_OK || exists == 0)
            continue;
        gfdbEntryT entry{};
        for (GT_STATUS status = gfdbGetVlanFirst(vid, &entry); status == GT_OK;) {
            swmxFdbEntryT shown{};
            shown.vid = vid;
            std::memcpy(shown.mac, entry.macAddr, sizeof shown.mac);
            shown.port = portOf_f(entry);
            shown.status = entry.status == KIT_STATIC ? SWMX_FDB_STATIC : SWMX_FDB_LEARNED;
            if (!fn(shown, data))
                return;
            status = gfdbGetVlanNext(vid, shown.mac, &entry);
        }
    }
}
