// The forwarding database straight from a device's hardware MAC table, and
// the ARP side of a station that moved.
#include "ip.h"
#include "ipgarp.h"
#include "swmxmain.h"
#include "swmxshow.h"
#include "switchkit_fdb.h"
#include "switchkit_l2ctrl.h"
#include "switchkit_reg.h"
#include "switrace.h"

namespace {

constexpr uint32_t ENTRY_BYTES = 16;
constexpr uint32_t VALID = 0x1;
constexpr uint32_t SKIP = 0x2;
constexpr uint32_t TRUNK = 0x8;
constexpr uint32_t PRESENT_ABOVE = 7;
constexpr uint32_t STATIC = 0x100;

}  // namespace

uint32_t swmxClearMacEntriesForPort(swmxDynT *dyn, uint32_t portOnDevice, uint32_t deleteStatic)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxClearMacEntriesForPort: Port:%P, %s Static Entries\r\n",
                    switchPortGetDisplayNum(swmxDevicePortAbs(dyn, portOnDevice)),
                    deleteStatic != 0 ? "Deleting" : "Leaving");
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    uint32_t base = 0;
    uint32_t entries = 0;
    if (coreFdbTableAddrGet(device, &base, &entries) != GT_OK)
        return SWMX_TABLE_READ_FAILED;
    for (uint32_t index = 0; index < entries; ++index) {
        const uint32_t address = base + index * ENTRY_BYTES;
        uint32_t first = 0;
        if (hwPpReadRegister(device, address, &first) != GT_OK)
            return SWMX_TABLE_READ_FAILED;
        if ((first & VALID) == 0 || first <= PRESENT_ABOVE)
            continue;
        uint32_t words[4] = {};
        if (hwPpReadBurst(device, address, words) != GT_OK)
            return SWMX_TABLE_READ_FAILED;
        if ((words[0] & (TRUNK | SKIP)) != 0 || ((words[3] & STATIC) != 0 && deleteStatic == 0))
            continue;
        if ((words[2] >> 8 & 0x3F) != portOnDevice || (words[2] & 0x7F) != (dyn->devNum & 0x7F))
            continue;
        const uint8_t mac[6] = {static_cast<uint8_t>(words[1] >> 24), static_cast<uint8_t>(words[1] >> 16),
                                static_cast<uint8_t>(words[1] >> 8),  static_cast<uint8_t>(words[1]),
                                static_cast<uint8_t>(words[0] >> 24), static_cast<uint8_t>(words[0] >> 16)};
        uint32_t wasStatic = 0;
        const GT_STATUS status = gtFdbDelMacEntry(static_cast<uint16_t>(words[0] >> 4 & 0xFFF), mac, &wasStatic, 1);
        if (status != GT_OK)
            return status;
    }
    return SWITCH_OK;
}

void swmxL2StationMovement(const uint8_t *mac, uint16_t vid, uint32_t oldPort, uint32_t newPort)
{
    switchTraceLine(SWMX_MAIN_SOURCE,
                    "swmxL2StationMovement():\r\n    macAddrIn = %E, vidIn = %u, oldLPort = 0x%y, newLPort = 0x%y\r\n",
                    mac, vid, oldPort, newPort);
    ipArpDeleteByMacAndVlan(mac, vid);
}

void swmxL2StationLearned(const uint8_t *mac, uint16_t vid, const switchPortT *port)
{
    if (port != nullptr)
        ipArpStationLearned(mac, vid, port->absPort);
}
