// The hardware words of an action in the device tables' two layouts, and
// the output logical interface an action redirects to as the words hold it.
//
// Layout A (the action table): w0 31-30 packet command, 29 mirror to the
// analyser, 28 mirror to the CPU, 27 mark drop precedence, 26-25 marking
// command, 24-19 DSCP, then 18-6 the traffic conditioner (command 3) or
// 18-17 drop precedence, 16-14 traffic class, 13-11 user priority; 5 mark
// DSCP, 4 mark traffic class, 3 mark user priority, 2-1 redirect command,
// 0 bit 0 of the output logical interface; w1 31-3 its bits 29-1, 2 set
// the auxiliary index, 1-0 the index.
//
// Layout B (the profile default action table and hardware PCEs): w0 1-0
// packet command, 2 mirror to the analyser, 3 mirror to the CPU, 4 mark
// drop precedence, 6-5 marking command, 12-7 DSCP, then 25-13 the traffic
// conditioner (command 3) or 14-13 drop precedence, 17-15 traffic class,
// 20-18 user priority; 26 mark DSCP, 27 mark user priority, 28 mark
// traffic class, 30-29 redirect command, 31 bit 0 of the output logical
// interface; w1 28-0 its bits 29-1, 29 set the auxiliary index, 31-30 the
// index.
//
// Packet commands: 0 forward, 1 drop, 2 trap to the CPU, 3 forward through
// the bound traffic conditioner.
#include "switchkit_int.h"
#include "switchkit_ipv4.h"
#include "switchkit_pcestate.h"

namespace {

constexpr uint32_t HW_FORWARD = 0;
constexpr uint32_t HW_DROP = 1;
constexpr uint32_t HW_TRAP = 2;
constexpr uint32_t HW_CONDITIONED = 3;
constexpr uint32_t OUTLIF_TYPE_VIDX = 5;

// The fields of an action as both layouts hold them.
struct wordFieldsT {
    uint32_t command, mirrorAnalyzer, mirrorCpu, markDp, markCmd, dscp, condPtr, dp, tc, up, markDscp, markTc, markUp,
        redirect, outLif, setAux, aux;
};

wordFieldsT fieldsOf(const skPceActionStateT &action)
{
    const kitActionRequestT &r = action.request;
    wordFieldsT f{};
    f.command = r.drop != 0             ? HW_DROP
                : r.trapToCpu != 0      ? HW_TRAP
                : action.trafficCondBound ? HW_CONDITIONED
                                          : HW_FORWARD;
    f.mirrorAnalyzer = r.mirrorToAnalyzer & 1;
    f.mirrorCpu = r.mirrorToCpu & 1;
    f.markDp = r.markDropPrecedence & 1;
    f.markCmd = r.markCmd & 3;
    f.dscp = r.dscp & 0x3F;
    f.condPtr = action.trafficCondId & 0x1FFF;
    f.dp = r.dropPrecedence & 3;
    f.tc = r.trafficClass & 7;
    f.up = r.userPriority & 7;
    f.markDscp = r.markDscp & 1;
    f.markTc = r.markTrafficClass & 1;
    f.markUp = r.markUserPriority & 1;
    f.redirect = action.redirectCmd & 3;
    f.outLif = action.redirectCmd == 2 ? skPceHwOutLif(action.outLifIndex) : 0;
    f.setAux = r.setAuxIndex & 1;
    f.aux = r.auxIndex & 3;
    return f;
}

}  // namespace

std::array<uint32_t, 2> skPceActionLayoutA(const skPceActionStateT &action)
{
    const wordFieldsT f = fieldsOf(action);
    const uint32_t classOrConditioner =
        f.command == HW_CONDITIONED ? f.condPtr << 6 : f.dp << 17 | f.tc << 14 | f.up << 11;
    const uint32_t w0 = f.command << 30 | f.mirrorAnalyzer << 29 | f.mirrorCpu << 28 | f.markDp << 27 | f.markCmd << 25 |
                        f.dscp << 19 | classOrConditioner | f.markDscp << 5 | f.markTc << 4 | f.markUp << 3 |
                        f.redirect << 1 | (f.outLif & 1);
    const uint32_t w1 = ((f.outLif >> 1) & 0x1FFFFFFF) << 3 | f.setAux << 2 | f.aux;
    return {w0, w1};
}

std::array<uint32_t, 2> skPceActionLayoutB(const skPceActionStateT &action)
{
    const wordFieldsT f = fieldsOf(action);
    const uint32_t classOrConditioner =
        f.command == HW_CONDITIONED ? f.condPtr << 13 : f.dp << 13 | f.tc << 15 | f.up << 18;
    const uint32_t w0 = f.command | f.mirrorAnalyzer << 2 | f.mirrorCpu << 3 | f.markDp << 4 | f.markCmd << 5 |
                        f.dscp << 7 | classOrConditioner | f.markDscp << 26 | f.markUp << 27 | f.markTc << 28 |
                        f.redirect << 29 | (f.outLif & 1) << 31;
    const uint32_t w1 = ((f.outLif >> 1) & 0x1FFFFFFF) | f.setAux << 29 | f.aux << 30;
    return {w0, w1};
}

// The output logical interface of an outLif index (switchkit_ipv4.h): the
// VID in bits 13-2; a VIDX group bit 15 and the VIDX in 29-16; a trunk bit
// 16 and the trunk id from bit 17; a port the device in 29-23 and the port
// in 22-17. 0 for an index the kit does not know.
uint32_t skPceHwOutLif(uint32_t outLifIndex)
{
    const auto found = kitDevModel().outLifs.find(outLifIndex);
    if (found == kitDevModel().outLifs.end())
        return 0;
    const uint32_t vid = (outLifIndex >> 16) & 0xFFF;
    const uint32_t kind = outLifIndex >> 28;
    if (found->second.type == OUTLIF_TYPE_VIDX)
        return (uint32_t(found->second.vid) & 0xFFF) << 2 | 1u << 15 | (uint32_t(found->second.vidx) & 0x3FFF) << 16;
    if (kind == SWITCHKIT_OUTLIF_TRUNK)
        return vid << 2 | 1u << 16 | (outLifIndex & 0x3F) << 17;
    if (kind == SWITCHKIT_OUTLIF_PORT)
        return vid << 2 | ((outLifIndex >> 8) & 0x7F) << 23 | (outLifIndex & 0x3F) << 17;
    return 0;
}
