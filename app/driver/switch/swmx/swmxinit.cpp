// The packet processors' PCI set-up: each takes the base addresses of its
// device configuration and has memory space, bus mastering and error
// reporting switched on.
#include "adpt_pciconfig.h"
#include "mono.h"
#include "swmx.h"
#include "utlprint.h"

uint32_t swmxPciController_g = 0;

namespace {

constexpr char SOURCE[] = "swmxinit";
constexpr uint32_t CONFIGURE_FAILED_LINE = 229;
constexpr uint32_t BAR0_REGISTER = 0x10;
constexpr uint32_t BAR1_REGISTER = 0x14;
constexpr uint32_t COMMAND_REGISTER = 0x04;
// Memory space, bus master, parity-error response and SERR on; every
// status bit written with 1, which clears it.
constexpr uint32_t COMMAND_WORD = 0xFFFF0146;
constexpr uint32_t HEX_DIGITS = 8;

struct barsT {
    uint32_t bar0;
    uint32_t bar1;
};

// Writes both BARs and the command word, then reads the BARs back (a read
// that fails leaves all ones).
barsT configure_f(const pciDeviceT &device, const barsT &wanted)
{
    const pciLocationT &at = device.location;
    pciConfigWriteWord(nullptr, at.host, at.device, at.function, BAR0_REGISTER, wanted.bar0);
    pciConfigWriteWord(nullptr, at.host, at.device, at.function, BAR1_REGISTER, wanted.bar1);
    pciConfigWriteWord(nullptr, at.host, at.device, at.function, COMMAND_REGISTER, COMMAND_WORD);
    barsT read{0xFFFFFFFF, 0xFFFFFFFF};
    pciConfigReadWord(nullptr, at.host, at.device, at.function, BAR0_REGISTER, &read.bar0);
    pciConfigReadWord(nullptr, at.host, at.device, at.function, BAR1_REGISTER, &read.bar1);
    return read;
}

bool stuck_f(const barsT &read, const barsT &wanted)
{
    return read.bar0 == wanted.bar0 && read.bar1 == wanted.bar1;
}

}  // namespace

void swmx6xxPciInitialise(const pciDeviceT *device)
{
    const switchDevConfigT *config = switchDevConfigGet(device->number);
    if (config == nullptr) {
        utlPrintDirect("swmx6xxPciInitialise - invalid switch index %u", device->number);
        return;
    }
    swmxPciController_g = device->location.host;
    const barsT wanted{config->chip[SWMX_CFG_BAR0], config->chip[SWMX_CFG_REGISTER_WINDOW]};
    if (stuck_f(configure_f(*device, wanted), wanted))
        return;
    const barsT read = configure_f(*device, wanted);
    if (stuck_f(read, wanted))
        return;
    utlPrintDirect("PCI device %u could not be configured (%x, %x)\r\n", device->location.device,
                   read.bar0, HEX_DIGITS, read.bar1, HEX_DIGITS);
    monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE, CONFIGURE_FAILED_LINE);
}
