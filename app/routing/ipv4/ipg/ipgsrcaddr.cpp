// The router's own IPv4 addresses and the choice of a source address.
#include "ipgsrcaddr.h"

#include <array>

namespace {

struct ownAddressT {
    uint32_t address;
    uint32_t mask;
    uint32_t localInterface;
};
std::array<ownAddressT, IP_OWN_ADDRESS_MAX> own_f{};

}  // namespace

uint32_t ipOwnAddressAdd(uint32_t address, uint32_t mask, uint32_t localInterface)
{
    if (address == 0)
        return 0;
    for (auto &entry : own_f) {
        if (entry.address == address || entry.address == 0) {
            entry = {address, mask, localInterface};
            return 1;
        }
    }
    return 0;
}

uint32_t ipOwnAddressRemove(uint32_t address)
{
    for (auto &entry : own_f) {
        if (entry.address == address && address != 0) {
            entry = {};
            return 1;
        }
    }
    return 0;
}

uint32_t ipAddressIsOwn(uint32_t address)
{
    for (const auto &entry : own_f)
        if (entry.address == address && address != 0)
            return 1;
    return 0;
}

uint32_t ipAddressIsLocalIntAddress(uint32_t address)
{
    for (const auto &entry : own_f)
        if (entry.address == address && address != 0 && entry.localInterface != 0)
            return 1;
    return 0;
}

uint32_t ipSourceAddressGet(uint32_t destination, uint32_t tos, uint32_t *source)
{
    (void)tos;
    const ownAddressT *link = nullptr;
    const ownAddressT *local = nullptr;
    for (const auto &entry : own_f) {
        if (entry.address == 0)
            continue;
        if (entry.address == destination) {
            *source = destination;
            return 1;
        }
        if (entry.localInterface == 0 && (entry.address & entry.mask) == (destination & entry.mask)) {
            *source = entry.address;
            return 1;
        }
        if (entry.localInterface == 0 && link == nullptr)
            link = &entry;
        if (entry.localInterface != 0 && local == nullptr)
            local = &entry;
    }
    const ownAddressT *chosen = link != nullptr ? link : local;
    if (chosen == nullptr)
        return 0;
    *source = chosen->address;
    return 1;
}
