// The device counters display: its frame and ending, and the interrupt
// counters section.
#include "swmxshowcnt.h"

#include "mono.h"
#include "shim_board_info.h"
#include "swmxmain.h"
#include "swmxshow.h"
#include "switchkit_reg.h"
#include "utlstr.h"

namespace {

constexpr uint32_t RULER = 79;
constexpr int32_t COUNTER_WIDTH = 20;

constexpr swmxCounterSectionT SECTIONS[] = {swmxShowSdmaCounters,    swmxShowIpv4Counters,
                                            swmxShowBufferCounters,  swmxShowIntrCounters,
                                            swmxShowBridgeCounters,
                                            swmxShowEgressCounters,  swmxShowTrafficCounters,
                                            swmxShowFabricAdapterCounters, swmxShowCrossbarCounters};

struct intrLineT {
    const char *format;
    uint32_t dots;
    uint32_t word;
};
struct intrGroupT {
    const char *heading;
    const intrLineT *lines;
    uint32_t count;
};

constexpr intrLineT REAL_CAUGHT_IGNORED[3][3] = {
    {{"      Real %r %U\r\n", 25, 27}, {"      Caught %r %U\r\n", 23, 25}, {"      Ignored %r %U\r\n", 22, 26}},
    {{"      Real %r %U\r\n", 25, 20}, {"      Caught %r %U\r\n", 23, 18}, {"      Ignored %r %U\r\n", 22, 19}},
    {{"      Real %r %U\r\n", 25, 23}, {"      Caught %r %U\r\n", 23, 21}, {"      Ignored %r %U\r\n", 22, 22}},
};
constexpr intrLineT PP_EVENTS[] = {
    {"      Address Learn %r %U\r\n", 16, 28}, {"      Rx packet %r %U\r\n", 20, 29}, {"      Tx packet %r %U\r\n", 20, 30}};
constexpr intrLineT PP_C2C[] = {
    {"      C2CWFarEndUp %r %U\r\n", 17, 8},     {"      C2CNFarEndUp %r %U\r\n", 17, 9},
    {"      C2CDataError %r %U\r\n", 17, 0},     {"      MsgTimeOut %r %U\r\n", 19, 1},
    {"      C2CWEccOnData %r %U\r\n", 16, 2},    {"      C2CWEccOnHeader %r %U\r\n", 14, 3},
    {"      C2CWRxFifoOverrun %r %U\r\n", 12, 4}, {"      C2CNEccOnData %r %U\r\n", 16, 5},
    {"      C2CNEccOnHeader %r %U\r\n", 14, 6},  {"      C2CNRxFifoOverrun %r %U\r\n", 12, 7},
};
constexpr intrLineT FA_C2C[] = {
    {"      C2CDataError %r %U\r\n", 17, 10},    {"      MsgTimeOut %r %U\r\n", 19, 11},
    {"      C2CWEccOnData %r %U\r\n", 16, 12},   {"      C2CWEccOnHeader %r %U\r\n", 14, 13},
    {"      C2CNEccOnData %r %U\r\n", 16, 14},   {"      C2CNEccOnHeader %r %U\r\n", 14, 15},
    {"      IllegalMgmtAddr %r %U\r\n", 14, 16}, {"      DstDevDisabled %r %U\r\n", 15, 17},
};

void intrLinesPrint_f(const swmxCounterDisplayT &frame, const intrLineT *lines, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        utlPrint(frame.handle, lines[i].format, '.', lines[i].dots, frame.dyn->intrCounters[lines[i].word],
                 COUNTER_WIDTH);
}

}  // namespace

uint32_t swmxCounterRead(const swmxCounterDisplayT &frame, uint32_t address)
{
    uint32_t value = 0;
    hwPpReadRegister(frame.device, address, &value);
    return value;
}

void swmxCounterLine(const swmxCounterDisplayT &frame, const char *format, uint32_t dots, uint32_t address)
{
    const uint32_t value = swmxCounterRead(frame, address);
    utlPrint(frame.handle, format, '.', dots, value, COUNTER_WIDTH);
}

uint64_t swmxCounterRead64(const swmxCounterDisplayT &frame, uint32_t low, uint32_t high)
{
    const uint64_t lowWord = swmxCounterRead(frame, low);
    return uint64_t{swmxCounterRead(frame, high)} << 32 | lowWord;
}

bool swmxCounterSelected(const swmxCounterDisplayT &frame, const char *section)
{
    return frame.all || utlStringCaseCompare(frame.name, section) == 0;
}

uint32_t swmxCounterPortDisplayNum(const swmxCounterDisplayT &frame, uint32_t devicePort)
{
    return switchPortGetDisplayNum(swmxDevicePortAbs(frame.dyn, devicePort));
}

bool swmxShowIntrCounters(swmxCounterDisplayT &frame)
{
    if (!swmxCounterSelected(frame, "INTR"))
        return false;
    frame.found = true;
    if (frame.display == 0) {
        // The interrupt handlers count "Real" on their own thread: clear
        // under the interrupt lock.
        monoAppIntLock();
        frame.dyn->intrCounters.fill(0);
        monoAppIntUnlock();
        return false;
    }
    utlPrint(frame.handle, "\r\n");
    utlPrint(frame.handle, "Interrupt Counters\r\n%r\r\n", '-', RULER);
    utlPrint(frame.handle, "    PP interupts\r\n");
    intrLinesPrint_f(frame, REAL_CAUGHT_IGNORED[0], 3);
    intrLinesPrint_f(frame, PP_EVENTS, 3);
    utlPrint(frame.handle, "    FA interupts\r\n");
    intrLinesPrint_f(frame, REAL_CAUGHT_IGNORED[1], 3);
    utlPrint(frame.handle, "    XBar interupts\r\n");
    intrLinesPrint_f(frame, REAL_CAUGHT_IGNORED[2], 3);
    utlPrint(frame.handle, "\r\n");
    utlPrint(frame.handle, "    Packet Processor C2C interrupts\r\n");
    intrLinesPrint_f(frame, PP_C2C, sizeof PP_C2C / sizeof PP_C2C[0]);
    utlPrint(frame.handle, "\r\n");
    utlPrint(frame.handle, "    Fabric Adapter C2C interrupts\r\n");
    intrLinesPrint_f(frame, FA_C2C, sizeof FA_C2C / sizeof FA_C2C[0]);
    return false;
}

void swmxShowDeviceCounters(utlPrintHandleT handle, switchInstanceT *instance, const char *name, uint32_t display)
{
    swmxDynT *dyn = swmxDynGet(instance);
    if (name == nullptr || name[0] == '\0' || dyn == nullptr)
        return;
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    const switchKitRegAddrT *db = coreRegAddrGet(device);
    if (db == nullptr)
        return;
    swmxCounterDisplayT frame{handle, dyn, device, db, name, display, false, false, boardTypeCodeGet(0)};
    frame.all = utlStringCaseCompare(name, "ALL") == 0 || utlStringCaseCompare(name, "FULL") == 0;
    for (swmxCounterSectionT section : SECTIONS) {
        if (section(frame))
            return;
    }
    if (frame.found)
        utlPrint(handle, " \r\n");
    else if (display != 0)
        utlPrint(handle, "\r\n Specified counter does not exist\r\n");
}
