// The 10-gigabit PHY reset poll of the boards that take the 10-gigabit
// expansion module: for the first 100 seconds of uptime every 10-gigabit
// port's PHY status register is read; a PHY that reports a fault in its
// low four bits gets its PCS, its PHY XS and its XFI transmit path reset.
#include "swmxmain.h"
#include "switrace.h"
#include "switchkit_phy.h"
#include "sys.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND = 100;  // uptime ticks are 10 ms
// The kit's 10-gigabit SMI access to the port's own PHY.
constexpr uint32_t PORT_PHY = 1;

constexpr uint32_t MMD_PCS = 3;
constexpr uint32_t MMD_PHY_XS = 4;
constexpr uint16_t REG_STATUS = 0x8127;
constexpr uint16_t STATUS_FAULT_BITS = 0x000F;
constexpr uint16_t REG_CONTROL = 0x0000;
constexpr uint16_t REG_XFI_TX = 0xFE31;
constexpr uint32_t REG_RESET_DONE = 0x8300;

// The reset sequence, in the order the PHY needs it.
struct phyWriteT {
    uint32_t mmd;
    uint16_t reg;
    uint16_t value;
};
constexpr phyWriteT RESET_SEQUENCE[] = {
    {MMD_PCS, REG_CONTROL, 0x8040}, {MMD_PHY_XS, REG_CONTROL, 0x8000}, {MMD_PCS, REG_XFI_TX, 0x8040},
    {MMD_PCS, REG_XFI_TX, 0x8000},  {MMD_PCS, REG_XFI_TX, 0x0000},
};

// The SMI device the failure lines name, and the digits of their status.
constexpr uint32_t SMI_DEVICE_SHOWN = 3;
constexpr uint32_t STATUS_DIGITS = 2;
constexpr uint32_t TEXT_SIZE = 96;

constexpr char TEXT_FIRST[] = "%u Port %P [%u,%u] 0x8127 = %y,";
constexpr char TEXT_SECOND[] = "%y";
constexpr char ERROR_READ[] = "coreReadPort10GSmiPhyRegisterExt(): Reading reset result from SMI Device %u failed -\r\n"
                              "                              retVal = %x\r\n";
constexpr char ERROR_WRITE[] = "coreWritePort10GSmiPhyRegisterEX(): Writing XFI Tx reset to SMI Device %u failed -\r\n"
                               "                              retVal = %x\r\n";
constexpr char TRACE_TIMING[] = "swmxVornakB47ForceResetPoll_Timing: %s";
constexpr char TRACE_RESET[] = "swmxVornakB47ForceResetPoll(): %s Resetting PHY";
constexpr char TRACE_END[] = "swmxVornakB47ForceResetPoll_Timing: %u Terminating";

uint32_t uptimeSeconds_f()
{
    return sysUptimeTicksGet() / TICKS_PER_SECOND;
}

void phyReset_f(const swmxDynT &dyn, const switchPortT &port)
{
    const auto device = static_cast<uint8_t>(dyn.devNum);
    const auto p = static_cast<uint8_t>(port.portOnDevice);
    uint32_t sum = 0;
    for (const phyWriteT &write : RESET_SEQUENCE)
        sum += coreWritePort10GSmiPhyRegisterEX(device, p, PORT_PHY, 0, write.reg, write.mmd, write.value);
    if (sum != 0)
        switchTraceError(ERROR_WRITE, SMI_DEVICE_SHOWN, sum, STATUS_DIGITS);
    swmxPhyWriteDataToRegister(&dyn, &port, REG_RESET_DONE, 1, 0, 1);
}

void portPoll_f(const swmxDynT &dyn, const switchPortT &port, uint32_t seconds)
{
    const auto device = static_cast<uint8_t>(dyn.devNum);
    const auto p = static_cast<uint8_t>(port.portOnDevice);
    uint16_t first = 0;
    uint16_t second = 0;
    char text[TEXT_SIZE];
    GT_STATUS status = coreReadPort10GSmiPhyRegisterExt(device, p, PORT_PHY, 0, REG_STATUS, MMD_PCS, &first);
    uint32_t length = utlSnprint(text, TEXT_SIZE, TEXT_FIRST, seconds, switchPortGetDisplayNum(port.absPort),
                                 dyn.devNum, port.portOnDevice, first);
    if (status == GT_OK) {
        status = coreReadPort10GSmiPhyRegisterExt(device, p, PORT_PHY, 0, REG_STATUS, MMD_PCS, &second);
        utlSnprint(text + length, TEXT_SIZE - length, TEXT_SECOND, second);
    }
    if (status != GT_OK) {
        switchTraceError(ERROR_READ, SMI_DEVICE_SHOWN, status, STATUS_DIGITS);
        return;
    }
    // Only the second read counts: the first may still hold a fault the
    // PHY has got over.
    if ((second & STATUS_FAULT_BITS) == 0) {
        switchTraceLine(SWMX_MAIN_SOURCE, TRACE_TIMING, text);
        return;
    }
    switchTraceLine(SWMX_MAIN_SOURCE, TRACE_RESET, text);
    phyReset_f(dyn, port);
}

}  // namespace

utlTimerT swmxForceResetPollTimer_f{};

void swmxVornakB47ForceResetPoll(uintptr_t)
{
    const uint32_t seconds = uptimeSeconds_f();
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT number = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &number) != 0) {
        const switchPortT *port = switchPortGet(number);
        if (port == nullptr || (port->capability & SWMX_CAP_10G) == 0)
            continue;
        const swmxDynT *dyn = swmxDynGet(port->switchInstPt);
        if (dyn != nullptr)
            portPoll_f(*dyn, *port, seconds);
    }
    const uint32_t now = uptimeSeconds_f();
    if (now < swmxDriverSettings_f.forceResetPollSeconds) {
        utlTimerTimeoutSet(&swmxForceResetPollTimer_f, swmxDriverSettings_f.forceResetPollTicks);
        utlTimerStart(&swmxForceResetPollTimer_f);
        return;
    }
    switchTraceLine(SWMX_MAIN_SOURCE, TRACE_END, now);
}
