// The chip table display dispatcher, and the port configuration and memory
// displays of a device.
#include "swmxip4hw.h"
#include "swmxmain.h"
#include "swmxpclshow.h"
#include "swmxshow.h"
#include "swmxshowfdb.h"
#include "swmxtrfc.h"
#include "switchkit_device.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"

namespace {

constexpr uint32_t RULER = 79;
constexpr uint32_t PHY_SETUP_REGISTERS = 9;
constexpr uint32_t SMI_CONTROL_REGISTERS = 3;
constexpr uint32_t INTERRUPT_GROUPS = 12;
constexpr uint32_t TYPE_LAST = 27;

enum tableTypeT : uint32_t {
    TABLE_MACADDR = 1,
    TABLE_L2MULTICAST = 2,
    TABLE_PORT = 3,
    TABLE_VLAN = 4,
    TABLE_CLASSIFIER = 6,
    TABLE_TRAFFICCOND = 7,
    TABLE_PCL = 8,
    TABLE_COSMARKING = 9,
    TABLE_IP = 10,
    TABLE_NH = 11,
    TABLE_IPMULTI = 12,
    TABLE_MCLINKLIST = 13,
    TABLE_INTERFACE = 15,
    TABLE_OUTLIF = 16,
    TABLE_MEMORY = 17,
    TABLE_COSREMARKING = 18,
    TABLE_MACFULL = 19,
    TABLE_FDB = 20,
    TABLE_IPSW = 21,
    TABLE_IPSWCOUNT = 22,
    TABLE_NHSW = 23,
    TABLE_NHSWCOUNT = 24,
    TABLE_IPMSW = 25,
    TABLE_PCLACTION = 26,
    TABLE_PCLPROFILE = 27,
};

void registerLine_f(utlPrintHandleT handle, uint8_t device, const char *format, uint32_t address)
{
    uint32_t value = 0;
    hwPpReadRegister(device, address, &value);
    utlPrint(handle, format, address, 8, value, 8);
}

}  // namespace

void swmxShowSwitchTable(utlPrintHandleT handle, switchInstanceT *instance, uint32_t type, uint32_t entry,
                         uint32_t number, uint32_t address)
{
    if (type == 0 || type > TYPE_LAST) {
        utlPrint(handle, "Unknown table type\r\n");
        return;
    }
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return;
    switch (type) {
    case TABLE_MACADDR:
    case TABLE_MACFULL:
        swmxShowMacAddressTable(dyn, handle, entry, number, type == TABLE_MACFULL ? 1 : 0);
        break;
    case TABLE_L2MULTICAST:
        swmxShowL2McGroupTable(dyn, handle, entry, number);
        break;
    case TABLE_PORT:
        swmxShowPortConfig(dyn, handle);
        break;
    case TABLE_CLASSIFIER:
        swmxShowGenericFlowTable(dyn, handle, entry, number);
        break;
    case TABLE_VLAN:
        swmxShowVlanTagTable(dyn, handle, entry, number);
        break;
    case TABLE_COSMARKING:
        swmxShowCosMarkingTable(dyn, handle);
        break;
    case TABLE_COSREMARKING:
        swmxShowCosRemarkingTable(dyn, handle);
        break;
    case TABLE_INTERFACE:
        swmxShowIntInterface(dyn, handle);
        break;
    case TABLE_OUTLIF:
        swmxShowOutLifTable(dyn, handle, entry, number);
        break;
    case TABLE_MEMORY:
        swmxShowMemory(dyn, handle, address, number);
        break;
    case TABLE_FDB:
        swmxShowFdbSWTableByIndex(dyn, handle, entry, number);
        break;
    case TABLE_IP:
    case TABLE_NH:
        swmxShowIpHwTable(dyn, handle, entry, number, type == TABLE_IP ? 1 : 0);
        break;
    case TABLE_IPMULTI:
    case TABLE_MCLINKLIST:
        swmxShowIpMcHwTables(dyn, handle, entry, number, type == TABLE_IPMULTI ? 1 : 0);
        break;
    case TABLE_IPSW:
    case TABLE_IPSWCOUNT:
        swmxShowL3IpRouteSWTable(dyn, handle, entry, number, type == TABLE_IPSW ? 1 : 0);
        break;
    case TABLE_NHSW:
    case TABLE_NHSWCOUNT:
        swmxShowIpNexthopSWTable(dyn, handle, entry, number, type == TABLE_NHSW ? 1 : 0);
        break;
    case TABLE_IPMSW:
        swmxShowIpMcRouteSWTable(dyn, handle, entry, number);
        break;
    case TABLE_TRAFFICCOND:
        // The dump reads the device and changes nothing of its record.
        swmxShowTrafficCondTable(const_cast<swmxDynT *>(dyn), handle, entry, number);
        break;
    case TABLE_PCL:
        swmxShowPCLTable(dyn, handle, entry, number);
        break;
    case TABLE_PCLACTION:
        swmxShowPCLActionTable(dyn, handle, entry, number);
        break;
    case TABLE_PCLPROFILE:
        swmxShowPCLProfileTable(dyn, handle, entry, number);
        break;
    default:
        // The other tables' displays come with the parts that keep them.
        utlPrint(handle, "Table type %u is not available\r\n", type);
        break;
    }
}

void swmxShowPortConfig(const swmxDynT *dyn, utlPrintHandleT handle)
{
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    const switchKitRegAddrT *db = coreRegAddrGet(device);
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    if (db == nullptr || record == nullptr)
        return;
    utlPrint(handle, "\r\n");
    utlPrint(handle, "Port configuration information table:\r\n%r\r\n", '-', RULER);
    utlPrint(handle, "Serial Management Interface registers:\r\n");
    for (uint32_t i = 0; i < PHY_SETUP_REGISTERS; ++i) {
        uint32_t value = 0;
        hwPpReadRegister(device, db->smiPhyAddr + 4 * i, &value);
        utlPrint(handle, "   Phy Setup %u     smiPhyAddr: %x      value: %x\r\n", i, db->smiPhyAddr + 4 * i, 8, value, 8);
    }
    for (uint32_t i = 0; i < SMI_CONTROL_REGISTERS; ++i) {
        uint32_t value = 0;
        hwPpReadRegister(device, db->smiCtrlReg + 4 * i, &value);
        utlPrint(handle, "   SMI Control %u   smiCtrlReg: %x      value: %x\r\n", i, db->smiCtrlReg + 4 * i, 8, value, 8);
    }
    utlPrint(handle, "\r\nPort configurations:\r\n");
    for (uint32_t p = 0; p < record->portCount; ++p) {
        const switchKitPortRegsT &port = db->ports[p];
        uint32_t value = 0;
        hwPpReadRegister(device, port.macStatus, &value);
        utlPrint(handle, "   Port %U   macStatus:     %x      value: %x\r\n", p, 2, port.macStatus, 8, value, 8);
        registerLine_f(handle, device, "             macCtrl:       %x      value: %x\r\n", port.macCtrl);
        registerLine_f(handle, device, "             macCounters:   %x      value: %x\r\n", port.macCounters);
        registerLine_f(handle, device, "             portControl:   %x      value: %x\r\n", port.portControl);
        registerLine_f(handle, device, "             portVid:       %x      value: %x\r\n", port.portVid);
        registerLine_f(handle, device, "             brdByteLimit:  %x      value: %x\r\n", port.brdByteLimit);
        registerLine_f(handle, device, "             brdByteWindow: %x      value: %x\r\n", port.brdByteWindow);
        registerLine_f(handle, device, "             protoVidBased: %x      value: %x\r\n", port.protoVidBased);
        registerLine_f(handle, device, "             rxBufLimit:    %x      value: %x\r\n", port.rxBufLimit);
        registerLine_f(handle, device, "             flowCntrlThr:  %x      value: %x\r\n", port.flowCntrlThr);
    }
    utlPrint(handle, "\r\nPer Port interrupts:\r\n");
    for (uint32_t i = 0; i < INTERRUPT_GROUPS; ++i) {
        for (const uint32_t offset : {0u, 4u}) {
            const uint32_t address = db->portIntCause + 8 * i + offset;
            uint32_t value = 0;
            hwPpReadRegister(device, address, &value);
            utlPrint(handle,
                     offset == 0 ? "   Interrupts Cause %U    Address: %x    value: %x\r\n"
                                 : "   Interrupts Mask  %U    Address: %x    value: %x\r\n",
                     i, 2, address, 8, value, 8);
        }
    }
}

void swmxShowMemory(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t address, uint32_t count)
{
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    const uint64_t end = uint64_t{address} + 4 * uint64_t{count == 0 ? 1 : count};
    utlPrint(handle, "\r\n");
    utlPrint(handle, "Memory information:\r\n%r\r\n", '-', RULER);
    // The start address alone chooses the space.
    if (address < SWITCHKIT_MEMORY_BASE) {
        for (uint64_t at = address; at < end; at += 4) {
            uint32_t value = 0;
            hwPpReadRegister(device, static_cast<uint32_t>(at), &value);
            utlPrint(handle, "%x  %x\r\n", static_cast<uint32_t>(at), 8, value, 8);
        }
    } else {
        for (uint64_t at = address; at < end; at += 16) {
            uint32_t words[4] = {};
            hwPpReadRam(device, static_cast<uint32_t>(at), 4, words);
            utlPrint(handle, "%x  %x %x %x %x\r\n", static_cast<uint32_t>(at), 8, words[0], 8, words[1], 8, words[2], 8,
                     words[3], 8);
        }
    }
    utlPrint(handle, "\r\n");
}
