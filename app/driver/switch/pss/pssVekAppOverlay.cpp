// The overlays of the parameter store onto the kit's records: each value
// that is present replaces the board routine's, the rest stay.
#include <cstring>

#include "pssVekAppInt.h"

namespace {

constexpr uint32_t KIND_GLOBAL = 0;
constexpr uint32_t KIND_DEVICE = 1;
constexpr uint32_t KIND_LIBRARY = 2;
constexpr uint32_t KIND_CORE = 3;
constexpr uint32_t MAX_LOAD_PERCENT = 100;
constexpr GT_STATUS OVERLAY_REFUSED = 3;

bool get_f(uint32_t kind, uint32_t id, uint32_t device, uint32_t *value)
{
    return vekAppParamGet(kind, id, device, value) == GT_OK;
}

// A device's own value, else the one for all devices.
bool deviceGet_f(uint32_t id, uint8_t device, uint32_t *value)
{
    return get_f(KIND_DEVICE, id, device, value) || get_f(KIND_DEVICE, id, VEK_APP_ALL_DEVICES, value);
}

void wordSet_f(uint32_t kind, uint32_t id, uint32_t *word)
{
    uint32_t value = 0;
    if (get_f(kind, id, VEK_APP_ALL_DEVICES, &value))
        *word = value;
}

void flagSet_f(uint32_t kind, uint32_t id, uint32_t *word)
{
    uint32_t value = 0;
    if (get_f(kind, id, VEK_APP_ALL_DEVICES, &value))
        *word = value != 0 ? 1 : 0;
}

// The 16-bit half of a word at the lower address.
void halfSet_f(uint32_t *word, uint32_t half, uint32_t value)
{
    auto halfValue = static_cast<uint16_t>(value);
    std::memcpy(reinterpret_cast<uint8_t *>(word) + 2 * half, &halfValue, sizeof(halfValue));
}

uint32_t *sysWord_f(kitSysLogicalParamsT *params, uint32_t word)
{
    return reinterpret_cast<uint32_t *>(params) + word;
}

}  // namespace

GT_STATUS vekAppParamsCore1Apply(kitCorePhase1ParamsT *params)
{
    if (params == nullptr)
        return GT_FAIL;
    constexpr std::array<uint32_t, 5> ID_OF_WORD{0, 3, 1, 2, 6};
    for (uint32_t word = 0; word < ID_OF_WORD.size(); ++word)
        wordSet_f(KIND_CORE, ID_OF_WORD[word], &params->words[word]);
    return GT_OK;
}

GT_STATUS vekAppParamsSysLogicalApply(kitSysLogicalParamsT *params)
{
    if (params == nullptr)
        return GT_FAIL;
    uint32_t value = 0;
    if (get_f(KIND_GLOBAL, 0, VEK_APP_ALL_DEVICES, &value))
        params->maxVid = static_cast<uint16_t>(value);
    for (uint32_t id = 1; id <= 14; ++id)
        wordSet_f(KIND_GLOBAL, id, sysWord_f(params, id));
    flagSet_f(KIND_GLOBAL, 15, sysWord_f(params, 15));
    for (uint32_t id = 16; id <= 18; ++id)
        wordSet_f(KIND_GLOBAL, id, sysWord_f(params, id));
    flagSet_f(KIND_GLOBAL, 19, sysWord_f(params, 20));
    wordSet_f(KIND_GLOBAL, 20, sysWord_f(params, 21));
    if (get_f(KIND_GLOBAL, 21, VEK_APP_ALL_DEVICES, &value)) {
        if (value > MAX_LOAD_PERCENT)
            return OVERLAY_REFUSED;
        *sysWord_f(params, 22) = value;
    }
    wordSet_f(KIND_GLOBAL, 22, sysWord_f(params, 23));
    return GT_OK;
}

GT_STATUS vekAppParamsPpLogicalApply(kitPpLogicalParamsT *params, uint8_t device)
{
    if (params == nullptr)
        return GT_FAIL;
    uint32_t value = 0;
    const std::array<uint8_t *, 5> bytes{&params->devNum, &params->byte1, &params->byte2, &params->bytes16To19[0],
                                         &params->bytes16To19[1]};
    constexpr std::array<uint32_t, 5> BYTE_IDS{4, 5, 6, 10, 11};
    for (uint32_t i = 0; i < BYTE_IDS.size(); ++i) {
        if (deviceGet_f(BYTE_IDS[i], device, &value))
            *bytes[i] = static_cast<uint8_t>(value);
    }
    for (uint32_t id = 7; id <= 9; ++id) {
        if (deviceGet_f(id, device, &value))
            params->words1To3[id - 7] = value;
    }
    for (uint32_t id = 12; id <= 18; ++id) {
        if (deviceGet_f(id, device, &value))
            params->words5To11[id - 12] = value;
    }
    return GT_OK;
}

GT_STATUS vekAppParamsLibApply(vekAppLibParamsT *params)
{
    if (params == nullptr)
        return GT_FAIL;
    std::array<uint32_t, 45> &words = params->words;
    uint32_t value = 0;
    if (get_f(KIND_LIBRARY, 1, VEK_APP_ALL_DEVICES, &value))
        halfSet_f(&words[1], 0, value);
    if (get_f(KIND_LIBRARY, 14, VEK_APP_ALL_DEVICES, &value))
        halfSet_f(&words[16], 0, value);
    if (get_f(KIND_LIBRARY, 15, VEK_APP_ALL_DEVICES, &value))
        halfSet_f(&words[16], 1, value);
    // Word of each kind-2 id; the halves above are left out here.
    struct mapT {
        uint32_t id;
        uint32_t word;
    };
    constexpr std::array<mapT, 43> MAP{{
        {0, 0},   {2, 2},   {3, 3},   {4, 4},   {45, 5},  {5, 6},   {6, 7},   {7, 8},   {8, 9},
        {9, 10},  {42, 11}, {10, 12}, {11, 13}, {12, 14}, {13, 15}, {16, 17}, {17, 18}, {18, 19},
        {19, 20}, {20, 21}, {21, 22}, {22, 23}, {23, 24}, {24, 25}, {25, 26}, {26, 27}, {27, 28},
        {43, 29}, {44, 30}, {28, 31}, {29, 32}, {30, 33}, {31, 34}, {32, 35}, {33, 36}, {34, 37},
        {35, 38}, {36, 39}, {37, 40}, {38, 41}, {39, 42}, {40, 43}, {41, 44},
    }};
    for (const mapT &entry : MAP)
        wordSet_f(KIND_LIBRARY, entry.id, &words[entry.word]);
    return GT_OK;
}
