// SHOW SWITCH TABLE=TRAFFICCOND: the traffic conditioner table of a device
// read from device memory and decoded field by field, each entry with its
// own colour and flow counts.
#include <array>

#include "switchkit_reg.h"
#include "switchkit_tables.h"
#include "swmxmain.h"
#include "swmxshow.h"
#include "swmxtrfcint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULER = 79;
constexpr int32_t VALUE_COLUMN = 46;
constexpr int32_t COUNTER_COLUMN = 26;
constexpr uint32_t WORDS = 4;
constexpr uint32_t COUNTER_OFFSET = 16;
constexpr uint32_t DU_LARGE = 64;
constexpr uint32_t TICKS_LARGE = 8;
constexpr uint32_t KBPS_PER_MHZ_BYTE = 8000;

using wordsT = std::array<uint32_t, WORDS>;

uint32_t bits_f(uint32_t word, uint32_t first, uint32_t count)
{
    return (word >> first) & ((count >= 32 ? 0u : 1u << count) - 1u);
}

// The configuration words decoded.
struct entryT {
    uint32_t doMetering, doCounting;
    std::array<uint32_t, 3> remark;
    uint32_t dropRed, colorMode, duMode, tickMode, twoRate;
    uint32_t l0, l1, i0, i1;
    uint32_t modifyExternalCos, counterSet, counterDuMode;
};

entryT decode_f(const wordsT &w)
{
    entryT e{};
    e.doMetering = bits_f(w[0], 0, 1);
    e.doCounting = bits_f(w[0], 1, 1);
    e.remark = {bits_f(w[0], 2, 1), bits_f(w[0], 3, 1), bits_f(w[0], 4, 1)};
    e.dropRed = bits_f(w[0], 5, 1);
    e.colorMode = bits_f(w[0], 6, 1);
    e.duMode = bits_f(w[0], 7, 1);
    e.tickMode = bits_f(w[0], 8, 1);
    e.twoRate = bits_f(w[0], 9, 1);
    e.l0 = bits_f(w[0], 10, 22) | bits_f(w[1], 0, 6) << 22;
    e.l1 = bits_f(w[1], 6, 26) | bits_f(w[2], 0, 2) << 26;
    e.i0 = bits_f(w[2], 2, 16);
    e.i1 = bits_f(w[2], 18, 14) | bits_f(w[3], 0, 2) << 14;
    e.modifyExternalCos = bits_f(w[3], 26, 1);
    e.counterSet = bits_f(w[3], 29, 2);
    e.counterDuMode = bits_f(w[3], 31, 1);
    return e;
}

// An entry whose interval is 0 is not one the chip layer programs: its
// bursts and rates print as 0 instead of being divided by it.
uint32_t ratio_f(uint32_t dividend, uint32_t divisor)
{
    return divisor != 0 ? dividend / divisor : 0;
}

struct showT {
    utlPrintHandleT handle;
    uint8_t device;
    uint32_t clock;
    bool family6;
};

void dotted_f(const showT &s, const char *label, uint32_t value)
{
    swmxShowDotted(s.handle, label, VALUE_COLUMN, " %u\r\n", value);
}

void counter_f(const showT &s, const char *label, uint64_t value)
{
    const int32_t printed = static_cast<int32_t>(utlPrint(s.handle, "%s", label));
    utlPrint(s.handle, "%r", '.', COUNTER_COLUMN - printed);
    utlPrint(s.handle, "  %L\r\n", &value);
}

void meterShow_f(const showT &s, const entryT &e)
{
    static constexpr std::array<const char *, 3> LABELS{"  remark CoS ", "  remarkDP ", "  remarkUserPriority "};
    static constexpr std::array<const char *, 3> LABELS_10G{"  remark via L3 CoS ", "  remarkTC ",
                                                            "  remark via L2 CoS "};
    for (uint32_t n = 0; n < e.remark.size(); ++n)
        dotted_f(s, (s.family6 ? LABELS_10G : LABELS)[n], e.remark[n]);
    if (s.family6)
        dotted_f(s, "  modify external CoS ", e.modifyExternalCos);
    dotted_f(s, "  dropRed ", e.dropRed);
    dotted_f(s, "  meterColorMode ", e.colorMode);
    dotted_f(s, "  meterDuMode ", e.duMode);
    dotted_f(s, "  meterTickMode ", e.tickMode);
    dotted_f(s, "  meterMode ", e.twoRate);
    dotted_f(s, "  I0 ", e.i0);
    dotted_f(s, "  I1 ", e.i1);
    dotted_f(s, "  L0 ", e.l0);
    dotted_f(s, "  L1 ", e.l1);
    const uint32_t du = e.duMode != 0 ? DU_LARGE : 1;
    const uint32_t ticks = e.tickMode != 0 ? TICKS_LARGE : 1;
    const uint32_t rateBase = s.clock * du * KBPS_PER_MHZ_BYTE;
    dotted_f(s, "    cbs - committed burst size(bytes) ", ratio_f(e.l0, e.i0) * du);
    if (e.twoRate != 0) {
        dotted_f(s, "    pbs - peak burst size(bytes) ", ratio_f(e.l1, e.i1) * du);
        dotted_f(s, "    cir - committed information rate(kbps) ", ratio_f(rateBase, e.i0 * ticks));
        dotted_f(s, "    pir - peak information rate(kbps) ", ratio_f(rateBase, e.i1 * ticks));
    } else {
        dotted_f(s, "    ebs - excess burst size(bytes) ", ratio_f(e.l1, e.i0) * du);
        dotted_f(s, "    cir - committed information rate(kbps) ", ratio_f(rateBase, e.i0 * ticks));
    }
    dotted_f(s, "  tcCounterSet ", e.counterSet);
}

void coloursShow_f(const showT &s, const wordsT &c)
{
    const uint64_t green = c[0] | uint64_t{bits_f(c[1], 0, 10)} << 32;
    const uint64_t yellow = bits_f(c[1], 10, 22) | uint64_t{bits_f(c[2], 0, 20)} << 22;
    const uint64_t red = bits_f(c[2], 20, 12) | uint64_t{bits_f(c[3], 0, 30)} << 12;
    counter_f(s, "  tcGreenCounter ", green);
    counter_f(s, "  tcYellowCounter ", yellow);
    counter_f(s, "  tcRedCounter ", red);
}

// One entry; false when a device read failed, which ends the dump.
bool entryShow_f(const showT &s, uint32_t n, uint32_t address)
{
    wordsT w{};
    if (hwPpReadRam(s.device, address, WORDS, w.data()) != GT_OK)
        return false;
    utlPrint(s.handle, "\r\nEntry %u\r\n", n);
    utlPrint(s.handle, "  Data: %x %x %x %x\r\n", w[3], 8, w[2], 8, w[1], 8, w[0], 8);
    const entryT e = decode_f(w);
    dotted_f(s, "  doMetering ", e.doMetering);
    dotted_f(s, "  doCounting ", e.doCounting);
    wordsT c{};
    if (e.doMetering != 0) {
        meterShow_f(s, e);
        if (hwPpReadRam(s.device, address + COUNTER_OFFSET, WORDS, c.data()) != GT_OK)
            return false;
        coloursShow_f(s, c);
    }
    if (e.doMetering != 0 || e.doCounting != 0)
        dotted_f(s, "  counterDuMode ", e.counterDuMode);
    if (e.doCounting != 0) {
        if (hwPpReadRam(s.device, address + COUNTER_OFFSET, WORDS, c.data()) != GT_OK)
            return false;
        dotted_f(s, "  tcCounterSet ", e.counterSet);
        dotted_f(s, "  flow admitted data units ", c[0]);
        dotted_f(s, "  flow packets ", bits_f(c[1], 0, 28));
    }
    return true;
}

}  // namespace

uint32_t swmxShowTrafficCondTable(swmxDynT *mxDynPt, uint32_t handle, uint32_t start, uint32_t number)
{
    constexpr uint32_t DONE = 1;
    if (mxDynPt == nullptr)
        return DONE;
    const auto device = static_cast<uint8_t>(mxDynPt->devNum);
    kitTablesInfoT info{};
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    if (record == nullptr || coreTablesInfoGet(device, &info) != GT_OK)
        return DONE;
    if (start > info.tcEntries) {
        utlPrint(handle, "Start entry is outside of the table\r\n");
        return DONE;
    }
    const uint32_t instance = mxDynPt->switchInstPt != nullptr ? mxDynPt->switchInstPt->index : 0;
    utlPrint(handle, "TRAFFIC CONDITIONER table     Family %u     Instance %u\r\n%r\r\n", record->family, instance,
             '-', RULER);
    utlPrint(handle, "TC Table base address:   0x%x\r\n", info.tcBase, 8);
    utlPrint(handle, "TC Table max entry size: %u\r\n", info.tcEntrySize);
    utlPrint(handle, "Maximal number entries:  %u\r\n", info.tcEntries);
    const uint32_t first = start == 0 ? 1 : start;
    const uint64_t asked = number == 0 ? info.tcEntries : uint64_t{first} + number - 1;
    const uint64_t last = asked < info.tcEntries ? asked : info.tcEntries;
    const showT s{handle, device, record->coreClock, swmxPortIs10GDevicePort(mxDynPt) != 0};
    for (uint64_t n = first; n <= last; ++n) {
        const auto address = static_cast<uint32_t>(info.tcBase + uint64_t{info.tcEntrySize} * (n - 1));
        if (!entryShow_f(s, static_cast<uint32_t>(n), address))
            break;
    }
    return DONE;
}
