// The initialisation parameter store: values the rest of the system puts in
// before the system initialisation, each kept as (id, device, value) under
// its kind, and found again by a linear search.
#include <array>

#include "pssVekAppInt.h"

namespace {

struct vekAppParamT {
    uint32_t id;
    uint32_t device;
    uint32_t value;
};

constexpr uint32_t KIND_COUNT = 4;
constexpr std::array<uint32_t, KIND_COUNT> ID_COUNT{23, 19, 46, 7};
// Only kind 1 is kept per device: every id for devices 0 to 128.
constexpr uint32_t PER_DEVICE_KIND = 1;
constexpr std::array<uint32_t, KIND_COUNT> CAPACITY{23, 19 * (VEK_APP_ALL_DEVICES + 1), 46, 7};

std::array<vekAppParamT, CAPACITY[0]> kind0_f{};
std::array<vekAppParamT, CAPACITY[1]> kind1_f{};
std::array<vekAppParamT, CAPACITY[2]> kind2_f{};
std::array<vekAppParamT, CAPACITY[3]> kind3_f{};
std::array<vekAppParamT *, KIND_COUNT> entries_f{kind0_f.data(), kind1_f.data(), kind2_f.data(), kind3_f.data()};
std::array<uint32_t, KIND_COUNT> counts_f{};

// The device the entry is kept under, or false when the request is refused.
bool accepted_f(uint32_t kind, uint32_t id, uint32_t *device)
{
    if (kind >= KIND_COUNT || id >= ID_COUNT[kind])
        return false;
    if (kind != PER_DEVICE_KIND)
        *device = VEK_APP_ALL_DEVICES;
    return *device <= VEK_APP_ALL_DEVICES;
}

vekAppParamT *find_f(uint32_t kind, uint32_t id, uint32_t device)
{
    for (uint32_t i = 0; i < counts_f[kind]; ++i) {
        vekAppParamT &entry = entries_f[kind][i];
        if (entry.id == id && entry.device == device)
            return &entry;
    }
    return nullptr;
}

}  // namespace

GT_STATUS vekAppParamGet(uint32_t kind, uint32_t id, uint32_t device, uint32_t *value)
{
    if (value == nullptr || !accepted_f(kind, id, &device))
        return GT_FAIL;
    const vekAppParamT *entry = find_f(kind, id, device);
    if (entry == nullptr)
        return VEK_APP_PARAM_NOT_FOUND;
    *value = entry->value;
    return GT_OK;
}

GT_STATUS vekAppParamSet(uint32_t kind, uint32_t id, uint32_t device, uint32_t value)
{
    if (!accepted_f(kind, id, &device))
        return GT_FAIL;
    if (vekAppParamT *entry = find_f(kind, id, device); entry != nullptr) {
        entry->value = value;
        return GT_OK;
    }
    // A full kind keeps what it has.
    if (counts_f[kind] >= CAPACITY[kind])
        return GT_FAIL;
    entries_f[kind][counts_f[kind]++] = vekAppParamT{id, device, value};
    return GT_OK;
}

void vekAppParamsClear()
{
    counts_f.fill(0);
}
