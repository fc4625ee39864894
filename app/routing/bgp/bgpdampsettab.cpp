// Damping's precomputed tables: the decay factor table of each half-life
// (shared by every set with that half-life, made on first need, kept for
// good) and a set's index lookup table. All floating point of damping
// happens here, once per half-life and once per change of a set.
#include "bgpdamp.h"
#include "mono.h"

namespace {

// 2^(-1/(6h)) in single precision: the factor of one 10-second tick at a
// half-life of h minutes (entry 0 unused).
constexpr float tickDecay_f[BGP_DAMP_HALF_LIFE_MAX + 1] = {
    0.0f,         0.890898705f, 0.9438743f,   0.962223828f, 0.971531928f, 0.977159977f, 0.98093009f,
    0.983631909f, 0.985663176f, 0.987245977f, 0.988514006f, 0.989552736f, 0.990419149f, 0.991152883f,
    0.991782188f, 0.992327929f, 0.992805719f, 0.993227482f, 0.993602514f, 0.993938208f, 0.994240403f,
    0.994513929f, 0.994762659f, 0.994989812f, 0.995198071f, 0.9953897f,   0.995566607f, 0.99573046f,
    0.99588263f,  0.996024311f, 0.996156573f, 0.996280313f, 0.996396363f, 0.99650538f,  0.996607959f,
    0.996704757f, 0.996796131f, 0.996882558f, 0.996964514f, 0.997042239f, 0.997116029f, 0.997186303f,
    0.99725318f,  0.997317016f, 0.997377872f, 0.997436106f,
};

// A table ends with its first factor below 0.05, or at 150 entries.
constexpr float decayFloor_f = 0.05f;

static_assert(BGP_DAMP_LOOKUP_ENTRIES * sizeof(uint32_t) <= MONO_APP_BUFFER_USER_SIZE);

}  // namespace

uint32_t *bgpDampDecayFactorTable_g[BGP_DAMP_HALF_LIFE_MAX + 1];
uint32_t bgpDampDecayFactorTableLength_g[BGP_DAMP_HALF_LIFE_MAX + 1];

uint32_t bgpDampGenerateDecayFactorTable(uint32_t halfLife)
{
    if (halfLife == 0 || halfLife > BGP_DAMP_HALF_LIFE_MAX)
        return 0;
    if (bgpDampDecayFactorTable_g[halfLife] != nullptr)
        return 1;
    // A new half-life comes from a command: the table leaves the pool's
    // record floor to the rest of the unit.
    auto *table = static_cast<uint32_t *>(monoAppBufferGetAbove(monoAppBufferRecordFloorGet(), false));
    if (table == nullptr)
        return 0;
    const float d = tickDecay_f[halfLife];
    float f[BGP_DAMP_LOOKUP_ENTRIES];
    f[0] = 1.0f;
    uint32_t length = BGP_DAMP_LOOKUP_ENTRIES;
    for (uint32_t i = 1; i < BGP_DAMP_LOOKUP_ENTRIES; ++i) {
        f[i] = d * f[i - 1];
        if (f[i] < decayFloor_f) {
            length = i + 1;
            break;
        }
    }
    for (uint32_t k = 0; k < length; ++k)
        table[k] = static_cast<uint32_t>(f[k] * 1024.0f);
    bgpDampDecayFactorTable_g[halfLife] = table;
    bgpDampDecayFactorTableLength_g[halfLife] = length;
    return 1;
}

void bgpDampDecayTablesClear()
{
    for (uint32_t h = 0; h <= BGP_DAMP_HALF_LIFE_MAX; ++h) {
        if (bgpDampDecayFactorTable_g[h] != nullptr)
            monoAppBufferFree(bgpDampDecayFactorTable_g[h]);
        bgpDampDecayFactorTable_g[h] = nullptr;
        bgpDampDecayFactorTableLength_g[h] = 0;
    }
}

void bgpDampGenerateIndexLookupTable(bgpDampParamSetT *set)
{
    set->indexLookupTableLength = 0;
    if (set->halfLife == 0 || set->halfLife > BGP_DAMP_HALF_LIFE_MAX)
        return;
    const uint32_t *table = bgpDampDecayFactorTable_g[set->halfLife];
    const uint32_t n = bgpDampDecayFactorTableLength_g[set->halfLife];
    if (table == nullptr)
        return;
    const float scaled = static_cast<float>(set->reuse * 1024u);
    uint32_t length = n;
    for (uint32_t i = 0; i < n; ++i) {
        // The FoM that decays to exactly the reuse threshold in i ticks; past
        // the ceiling no FoM can be, so the table stops there.
        const uint32_t entry = static_cast<uint32_t>(scaled / static_cast<float>(table[i]));
        set->indexLookupTable[i] = entry;
        if (entry > set->ceiling) {
            length = i;
            break;
        }
    }
    set->indexLookupTableLength = length;
}

uint32_t bgpDampRoundedBitShift(uint64_t value, uint32_t bits)
{
    if (bits == 0)
        return static_cast<uint32_t>(value);
    if ((value & (uint64_t{1} << (bits - 1))) != 0)
        value += uint64_t{1} << (bits - 1);
    return static_cast<uint32_t>(value >> bits);
}
