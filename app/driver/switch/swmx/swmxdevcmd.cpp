// The device operations behind the switch commands: the self test, the
// counters reset, the configuration display (learn delay and route update
// queue), named register access over the kit's register database, and the
// route update queue's allocation.
#include <cstddef>
#include <cstring>

#include "swmxdevcmd.h"
#include "swmxip4hw.h"
#include "swmxmain.h"
#include "swmxpcl.h"
#include "swmxshowfdb.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

constexpr int32_t RULE = 75;
constexpr uint32_t PCL_USAGE_INDENT = 1;
constexpr uint32_t US_PER_MS = 1000;
constexpr uint32_t GROUP_WIDTH = 8;
constexpr uint32_t NAME_WIDTH = 20;
constexpr uint32_t HEX_DIGITS = 8;

// A named register: its group, its name and where the database keeps its address.
struct namedRegisterT {
    const char *group;
    const char *name;
    size_t offset;  // in switchKitRegAddrT
};
#define REG(group, name, field) {group, name, offsetof(switchKitRegAddrT, field)}
constexpr namedRegisterT REGISTERS[] = {
    REG("GLOBAL", "NESTEDVLANCTRL", nestedVlanCtrl),
    REG("GLOBAL", "UNREGMCFILTERCMD", unregMcFilterCmd),
    REG("GLOBAL", "PROTOENCAP", protoEncap),
    REG("GLOBAL", "PROTOVALUE", protoValue),
    REG("GLOBAL", "METERINGCTRL", meteringCtrl),
    REG("DMA", "RXQUEUECMD", rxQueueCmd),
    REG("DMA", "TXQUEUECMD", txQueueCmd),
    REG("BRIDGE", "HOSTINPCKT", bridgeRegs.hostInPckt),
    REG("BRIDGE", "HOSTOUTPCKT", bridgeRegs.hostOutPckt),
    REG("BRIDGE", "MATRIXPCKT", bridgeRegs.matrixPckt),
    REG("BRIDGE", "LEARNEDDISC", bridgeRegs.learnedDisc),
    REG("IPV4", "GLRCVPCKT", ipv4Regs.glRcvPckt),
    REG("IPV4", "GLDISCPCKT", ipv4Regs.glDiscPckt),
};
#undef REG

uint32_t addressOf_f(const switchKitRegAddrT *db, const namedRegisterT &reg)
{
    uint32_t address = 0;
    std::memcpy(&address, reinterpret_cast<const uint8_t *>(db) + reg.offset, sizeof address);
    return address;
}

bool same_f(const char *a, const char *b) { return utlStringCaseCompare(a, b) == 0; }

void groupsList_f(utlPrintHandleT handle)
{
    utlPrint(handle, "\r\nRegister groups:\r\n");
    const char *last = "";
    for (const namedRegisterT &reg : REGISTERS) {
        if (!same_f(reg.group, last))
            utlPrint(handle, "  %s\r\n", reg.group);
        last = reg.group;
    }
}

void registerShow_f(utlPrintHandleT handle, uint8_t device, const switchKitRegAddrT *db, const namedRegisterT &reg)
{
    const uint32_t address = addressOf_f(db, reg);
    uint32_t value = 0;
    if (hwPpReadRegister(device, address, &value) != GT_OK)
        utlPrint(handle, "  %w %w 0x%x  (read failed)\r\n", reg.group, GROUP_WIDTH, reg.name, NAME_WIDTH, address,
                 HEX_DIGITS);
    else
        utlPrint(handle, "  %w %w 0x%x  0x%x\r\n", reg.group, GROUP_WIDTH, reg.name, NAME_WIDTH, address, HEX_DIGITS,
                 value, HEX_DIGITS);
}

}  // namespace

int32_t swmxDeviceActivateBist(switchInstanceT *, uint32_t) { return SWITCH_OK; }

int32_t swmxDeviceResetCounters(switchInstanceT *instance)
{
    if (instance == nullptr)
        return SWITCH_ERR_NO_PORT;
    swmxShowDeviceCounters(static_cast<utlPrintHandleT>(SWITCH_CONSOLE), instance, "ALL", 0);
    return SWITCH_OK;
}

int32_t swmxDeviceShowConfig(switchInstanceT *, uint32_t output)
{
    const auto handle = static_cast<utlPrintHandleT>(output);
    const swmxIp4RouteDeferQueueT &queue = swmxIp4RouteDeferQueue_f;
    utlPrint(handle, "\r\nSwitch Configuration\r\n%r\r\n", '-', RULE);
    if (switchHwLearnDelay_g == SWMX_LEARN_DELAY_OFF)
        utlPrint(handle, "Hardware learn delay ............ OFF\r\n");
    else
        utlPrint(handle, "Hardware learn delay ............ %u ms\r\n", switchHwLearnDelay_g / US_PER_MS);
    utlPrint(handle, "Hardware route update queue:\r\n");
    utlPrint(handle, "  Length ........................ %u\r\n", swmxIp4RouteDeferCount());
    utlPrint(handle, "  Limit ......................... %u\r\n", queue.allocation);
    utlPrint(handle, "  In use ........................ %u%%\r\n", swmxIp4RouteDeferPercent());
    utlPrint(handle, "  Peak .......................... %u\r\n", queue.peakCount);
    utlPrint(handle, "  Maximum ....................... %u\r\n", queue.maxAllocation);
    utlPrint(handle, "  Default ....................... %u\r\n", queue.defaultAllocation);
    utlPrint(handle, "  State ......................... %u %s\r\n", queue.remaining,
             queue.processing != 0 ? "Active" : "Pending");
    utlPrint(handle, "%r\r\n", '-', RULE);
    swmxShowPCLResourceUsage(output, PCL_USAGE_INDENT);
    return SWITCH_OK;
}

int32_t swmxDeviceMakeConfigCmds(switchInstanceT *, uint32_t) { return SWITCH_OK; }

void swmxDevCmdSlotsFill(switchDriverFuncsT *funcs)
{
    funcs->deviceActivateBist = swmxDeviceActivateBist;
    funcs->deviceResetCounters = swmxDeviceResetCounters;
    funcs->deviceShowConfig = swmxDeviceShowConfig;
    funcs->deviceMakeConfigCmds = swmxDeviceMakeConfigCmds;
}

uint32_t swmxRegisterAccess(uint32_t output, switchInstanceT *instance, const char *name, uint32_t value,
                            uint32_t mode)
{
    const auto handle = static_cast<utlPrintHandleT>(output);
    const swmxDynT *dyn = swmxDynGet(instance);
    const uint8_t device = dyn != nullptr ? static_cast<uint8_t>(dyn->devNum) : 0;
    const switchKitRegAddrT *db = dyn != nullptr ? coreRegAddrGet(device) : nullptr;
    if (db == nullptr) {
        utlPrint(handle, "\r\nError: The switch instance has no register database.\r\n");
        return 0;
    }
    const bool noName = name == nullptr || name[0] == '\0';
    if (mode == SWMX_REGISTER_SET) {
        if (noName) {
            utlPrint(handle, "\r\nError: Please enter a register name to set value to.\r\n");
            return 0;
        }
        for (const namedRegisterT &reg : REGISTERS) {
            if (!same_f(reg.name, name))
                continue;
            if (hwPpWriteRegister(device, addressOf_f(db, reg), value) != GT_OK) {
                utlPrint(handle, "\r\nError: Register %s could not be written.\r\n", reg.name);
                return 0;
            }
            return 1;
        }
        utlPrint(handle, "\r\nError: Register %s not found.\r\n", name);
        return 0;
    }
    if (noName || same_f(name, "GROUPS")) {
        groupsList_f(handle);
        return 1;
    }
    const bool all = same_f(name, "ALL");
    bool shown = false;
    for (const namedRegisterT &reg : REGISTERS) {
        if (all || same_f(reg.group, name) || same_f(reg.name, name)) {
            if (!shown)
                utlPrint(handle, "\r\n  Group    Register             Address     Value\r\n");
            registerShow_f(handle, device, db, reg);
            shown = true;
        }
    }
    if (!shown) {
        utlPrint(handle, "\r\nError: Register %s not found.\r\n", name);
        return 0;
    }
    return 1;
}

uint32_t swmxRouteQueueLimitGet() { return swmxIp4RouteDeferQueue_f.allocation; }

uint32_t swmxRouteQueueDefaultGet() { return swmxIp4RouteDeferQueue_f.defaultAllocation; }

uint32_t swmxRouteQueueMaxGet() { return swmxIp4RouteDeferQueue_f.maxAllocation; }

void swmxRouteQueueLimitSet(uint32_t entries) { swmxIp4RouteDeferLimitSet(entries); }
