// The TSEC's receive address filter: broadcast always, the station address
// exactly, other addresses through the 256-bit individual and group hashes,
// everything when promiscuous.
#include <algorithm>

#include "ethmodel_tsec.h"

namespace {

uint8_t reflect8_f(uint8_t value)
{
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if ((value & (1U << bit)) != 0)
            out = static_cast<uint8_t>(out | (0x80U >> bit));
    return out;
}

bool stationMatches_f(const ethModelTsecT &tsec, const uint8_t *d)
{
    const uint32_t one = tsec.regs[ETH_TSEC_MACSTNADDR1 / 4];
    const uint32_t two = tsec.regs[ETH_TSEC_MACSTNADDR2 / 4];
    if (one == 0 && two == 0)
        return false;
    const uint32_t wantOne = uint32_t{d[5]} << 24 | uint32_t{d[4]} << 16 | uint32_t{d[3]} << 8 | d[2];
    const uint32_t wantTwo = uint32_t{d[1]} << 24 | uint32_t{d[0]} << 16;
    return one == wantOne && (two & 0xFFFF0000) == wantTwo;
}

}  // namespace

bool EthModelTsecFilterAccepts(ethModelControllerStateT *controller, const uint8_t *d)
{
    const ethModelTsecT &tsec = controller->tsec;
    if ((tsec.regs[ETH_TSEC_RCTRL / 4] & TSEC_RCTRL_PROM) != 0)
        return true;
    static constexpr uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (std::equal(d, d + 6, broadcast))
        return true;
    const bool group = (d[0] & 1) != 0;
    if (!group && stationMatches_f(tsec, d))
        return true;
    const uint8_t h = reflect8_f(static_cast<uint8_t>(EthModelFilterCrc(d)));
    const uint32_t table = group ? ETH_TSEC_GADDR0 : ETH_TSEC_IADDR0;
    return (tsec.regs[table / 4 + (h >> 5)] & (0x80000000U >> (h & 31))) != 0;
}
