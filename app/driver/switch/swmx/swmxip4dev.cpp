// The per-instance IPv4 objects and the multicast link list's first entry.
#include "swmxip4hw.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"

namespace {

constexpr uint32_t INTF_LIST_SIZE = 1024;
constexpr uint32_t MC_GROUP_LIST_SIZE = 1024;
// The seventh of the chip configuration's IPv4 table sizes.
constexpr uint32_t MC_GROUP_IDS = 2040;
constexpr uint32_t MLL_TABLE_BASE = 0x28000000;
constexpr uint32_t MLL_ENTRY_BYTES = 16;

constexpr uint32_t order_f(uint32_t a, uint32_t b)
{
    return a == b ? 0 : a > b ? 1 : 2;
}

// The interface list by its first word, the address.
uint32_t intfCompare_f(const void *first, const void *second)
{
    return order_f(*static_cast<const uint32_t *>(first), *static_cast<const uint32_t *>(second));
}

// The multicast groups by four words in order, absent records first.
uint32_t groupCompare_f(const void *first, const void *second)
{
    if (first == nullptr || second == nullptr)
        return first == second ? 0 : first == nullptr ? 2 : 1;
    const auto *a = static_cast<const uint32_t *>(first);
    const auto *b = static_cast<const uint32_t *>(second);
    for (uint32_t i = 0; i < 4; ++i) {
        if (a[i] != b[i])
            return order_f(a[i], b[i]);
    }
    return 0;
}

constexpr const char *SL_FAILED = "swmxIpv4DeviceInitialise(): Call to slInit() failed\r\n";

}  // namespace

int32_t swmxIpv4DeviceInitialise(swmxDynT *dyn)
{
    dyn->ip4IntfList = slInit(intfCompare_f, INTF_LIST_SIZE);
    if (dyn->ip4IntfList == nullptr) {
        switchTraceError(SL_FAILED);
        return SWMX_ERR_NO_MEMORY;
    }
    dyn->ip4McGroupList = slInit(groupCompare_f, MC_GROUP_LIST_SIZE);
    if (dyn->ip4McGroupList == nullptr) {
        switchTraceError(SL_FAILED);
        slDestroy(dyn->ip4IntfList, nullptr);
        dyn->ip4IntfList = nullptr;
        return SWMX_ERR_NO_MEMORY;
    }
    dyn->ip4McIdGen = idGenCreate(0, MC_GROUP_IDS);
    if (dyn->ip4McIdGen == nullptr) {
        switchTraceError("swmxIpv4DeviceInitialise(): Call to idGenCreate() failed\r\n");
        slDestroy(dyn->ip4IntfList, nullptr);
        slDestroy(dyn->ip4McGroupList, nullptr);
        dyn->ip4IntfList = nullptr;
        dyn->ip4McGroupList = nullptr;
        return SWMX_ERR_NO_MEMORY;
    }
    return SWITCH_OK;
}

void swmxIpv4MllBaseEntryInit(uint8_t device)
{
    const switchKitRegAddrT *addresses = coreRegAddrGet(device);
    if (addresses == nullptr)
        return;
    // The results are not looked at: a device that cannot be read keeps
    // whatever its table holds.
    uint32_t base = 0;
    hwPpReadRegister(device, addresses->ipv4Regs.mllBaseAddr, &base);
    const uint32_t first = 1;
    hwPpWriteRam(device, MLL_TABLE_BASE + MLL_ENTRY_BYTES * base, 1, &first);
}
