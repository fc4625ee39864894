// A virtual router's addresses: the further addresses after the primary
// one, the check an address passes before a router takes it, and what
// adoption makes the IPv4 core forget.
#include "ipgaddrc.h"
#include "ipgflow.h"
#include "vrrpint.h"

namespace {

struct typeNameT {
    uint32_t type;
    const char *name;
};
constexpr typeNameT TYPE_NAMES_f[] = {
    {0x200, "eth"}, {0x400, "fr"}, {0x600, "syn"}, {0x700, "asyn"}, {0x800, "ppp"}, {0x2000, "x25"}, {0x8000, "vlan"},
};

bool inSubnet_f(const ipLogIntT *logInt, uint32_t address)
{
    return logInt != nullptr && logInt->address != 0 && (logInt->address & logInt->mask) == (address & logInt->mask);
}

// The logical interface's subnet holds the address, which is neither its
// natural network number nor the subnet's broadcast (a host mask aside).
bool fitsLogInt_f(const ipLogIntT *logInt, uint32_t address)
{
    if (!inSubnet_f(logInt, address))
        return false;
    if (logInt->mask == 0xFFFFFFFF)
        return true;
    return address != logInt->classfulNetwork && address != (address | ~logInt->mask);
}

}  // namespace

uint32_t vrrpAddressCount(const vrrpVrT *vr)
{
    uint32_t count = 1;
    for (const vrrpAddrNodeT *node = vr->addresses; node != nullptr; node = node->next)
        ++count;
    return count;
}

uint32_t vrrpAddressAdd(uint32_t vrid, uint32_t address)
{
    vrrpVrT *vr = vrrpVrGet(vrid);
    if (vr == nullptr || vrrpAddressCount(vr) > VRRP_ADDRESS_MAX || vrrpAddressOwned(vr, address) != 0)
        return 0;
    auto *node = static_cast<vrrpAddrNodeT *>(utlFreeListGet(&vrrp_g.addrFreeList));
    if (node == nullptr)
        return 0;
    node->address = address;
    node->next = nullptr;
    vrrpAddrNodeT **tail = &vr->addresses;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = node;
    return 1;
}

uint32_t vrrpAddressDelete(uint32_t vrid, uint32_t address)
{
    vrrpVrT *vr = vrrpVrGet(vrid);
    if (vr == nullptr)
        return 0;
    for (vrrpAddrNodeT **link = &vr->addresses; *link != nullptr; link = &(*link)->next) {
        vrrpAddrNodeT *node = *link;
        if (node->address == address) {
            *link = node->next;
            utlFreeListPut(&vrrp_g.addrFreeList, node);
            return 1;
        }
    }
    return 0;
}

uint32_t vrrpAddressAcceptable(uint32_t address, uint32_t ifNumber, uint32_t ifType)
{
    if (vrrpAddressOwnerFind(address) != 0)
        return 0;
    if (address == 0 || address == 0xFFFFFFFF || (address >> 24) == 0 || (address >> 28) == 0xF)
        return 0;
    const uint32_t index = ipIntGetIndexByIfId(vrrpInterfaceId(ifType, ifNumber));
    const ipIntT *ipInt = index != 0 ? ipIntGet(index) : nullptr;
    if (ipInt == nullptr)
        return 0;
    for (const ipLogIntT *logInt : ipInt->logInts) {
        if (fitsLogInt_f(logInt, address))
            return 1;
    }
    return 0;
}

uint32_t vrrpAddressOwned(const vrrpVrT *vr, uint32_t address)
{
    if (address == vr->primaryAddress)
        return 1;
    for (const vrrpAddrNodeT *node = vr->addresses; node != nullptr; node = node->next) {
        if (node->address == address)
            return 1;
    }
    return 0;
}

const char *vrrpInterfaceTypeName(uint32_t ifType)
{
    for (const typeNameT &entry : TYPE_NAMES_f) {
        if (entry.type == ifType)
            return entry.name;
    }
    return "unknown";
}

void vrrpAdoptReferencesDrop(const vrrpVrT *vr)
{
    const ipIntT *ipInt = vrrpIpIntGet(vr);
    if (ipInt == nullptr)
        return;
    for (const ipLogIntT *logInt : ipInt->logInts) {
        if (inSubnet_f(logInt, vr->primaryAddress)) {
            ipFlowFlushByLogInt(logInt);
            ipAddressCacheDeleteByLogInt(logInt);
            return;
        }
    }
}
