// The VLAN tables display of a device: each port's VLAN classification,
// nested VLANs, the protocol and subnet classification entries, the ports'
// VID tables and the VLAN table.
#include "mono.h"
#include "swmxmain.h"
#include "swmxshow.h"
#include "switchkit_class.h"
#include "switchkit_device.h"
#include "switchkit_l2ctrl.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "switchkit_vlan.h"
#include "switrace.h"

namespace {

constexpr uint32_t RULER = 79;
constexpr uint32_t CLASS_ENTRIES = 12;
constexpr uint32_t VID_TABLE_LINES = 3;
constexpr uint32_t PROTOCOL_BIT = 18;
constexpr uint32_t SUBNET_BIT = 19;
constexpr uint32_t CUSTOMER_BIT = 25;
constexpr uint32_t NESTED_BIT = 28;
constexpr uint32_t VLAN_TABLE_VIDS = 4096;
constexpr uint32_t VLAN_ENTRY_WORDS_MAX = 16;
constexpr uint32_t NARROW_PORT_LIMIT = 9;

uint32_t bit_f(uint8_t device, uint32_t address, uint32_t offset, uint32_t length = 1)
{
    uint32_t value = 0;
    hwPpGetRegField(device, address, offset, length, &value);
    return value;
}

// The ports of the instance the display walks: scope 4, with a record.
template <typename visitorT>
void instancePortsWalk_f(const swmxDynT *dyn, visitorT visit)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_WITH_40000, &cursor, &port) != 0) {
        switchPortT *record = switchPortGet(port);
        if (record != nullptr && switchPortIsOnInstance(dyn->switchInstPt->index, port) != 0)
            visit(*record);
    }
}

void portListPrint_f(utlPrintHandleT handle, const char *format, const switchPortMapT &map, char *text)
{
    if (switchPortMapIsEmpty(&map) != 0) {
        utlPrint(handle, format, "None");
        return;
    }
    switchMakePortString(&map, text, MONO_APP_BUFFER_USER_SIZE);
    utlPrint(handle, format, text);
}

void nestedPrint_f(const swmxDynT *dyn, utlPrintHandleT handle, const switchKitRegAddrT &db, char *text)
{
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    utlPrint(handle, "\r\nNested Vlan configuration:\r\n");
    if (bit_f(device, db.nestedVlanCtrl, NESTED_BIT) == 0) {
        utlPrint(handle, "\tNot enabled\r\n");
        return;
    }
    switchPortMapT customer{};
    switchPortMapT core{};
    instancePortsWalk_f(dyn, [&](const switchPortT &record) {
        const bool isCustomer = bit_f(device, db.ports[record.portOnDevice & 0x3F].portControl, CUSTOMER_BIT) == 1;
        switchPortMapAddPort(isCustomer ? &customer : &core, record.absPort);
    });
    portListPrint_f(handle, "  Customer Ports = %s\r\n", customer, text);
    portListPrint_f(handle, "  Core Ports = %s\r\n", core, text);
}

void classEntriesPrint_f(uint8_t device, utlPrintHandleT handle, const switchKitRegAddrT &db, bool subnet)
{
    for (uint32_t i = 0; i < CLASS_ENTRIES; ++i) {
        if (subnet) {
            uint32_t address = 0;
            hwPpReadRegister(device, db.subnetAddr + 4 * i, &address);
            utlPrint(handle, "  subnet = %u", i);
            utlPrint(handle, "     IP = %I", address, 0u);
            utlPrint(handle, "     mask length = %u\r\n", bit_f(device, db.subnetMaskLen + 4 * (i / 4), 6 * (i % 4), 5));
        } else {
            utlPrint(handle, "  Protocol %u    encap type = %u", i, bit_f(device, db.protoEncap + 4 * (i / 8), 3 * (i % 8), 3));
            utlPrint(handle, "    protocol = %x\r\n", bit_f(device, db.protoValue + 4 * (i / 2), 16 * (i % 2), 16), 4);
        }
    }
}

// The VID tables of the device's ports that classify; -198 at a device
// port without a port record.
int32_t portVidTablesPrint_f(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t portCount)
{
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    utlPrint(handle, "\r\nPer Port VID Table:\r\n");
    for (uint32_t p = 0; p < portCount; ++p) {
        // The device port's own absolute port, through the configuration's table.
        const absPortNumT port = swmxDevicePortAbs(dyn, p);
        if (switchPortGet(port) == nullptr) {
            switchTraceError("(%u) swmxShowVlanTagTable(%u) - could not find port %P", 1, __LINE__,
                             switchPortGetDisplayNum(port));
            return SWITCH_ERR_BAD_CONFIG;
        }
        uint32_t protocol = 0;
        uint32_t subnet = 0;
        if (coreClassPerPortDbGetPerPortProtocolClassStatus(device, static_cast<uint8_t>(p), &protocol) != GT_OK ||
            coreClassPerPortDbGetPerPortSubnetClassStatus(device, static_cast<uint8_t>(p), &subnet) != GT_OK ||
            (protocol == 0 && subnet == 0))
            continue;
        utlPrint(handle, "port:%u\r\n", switchPortGetDisplayNum(port));
        for (uint32_t line = 0; line < VID_TABLE_LINES; ++line) {
            for (uint32_t entry = line; entry < CLASS_ENTRIES; entry += VID_TABLE_LINES) {
                uint16_t vid = 0;
                uint8_t trafficClass = 0;
                gvlnGetPortVidEntry(device, static_cast<uint8_t>(p), entry, &vid, &trafficClass);
                utlPrint(handle, " rule%u: VID=%u TC=%u ", entry, vid, trafficClass);
            }
            utlPrint(handle, "\r\n");
        }
    }
    return SWITCH_OK;
}

bool entryBit_f(const uint32_t *words, uint32_t n)
{
    return (words[n / 32] >> (n % 32) & 1) != 0;
}

void vlanEntriesPrint_f(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t end, char *text)
{
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    uint32_t base = 0;
    uint32_t entryBytes = 0;
    coreVlanTableAddrGet(device, &base, &entryBytes);
    utlPrint(handle, "\r\n%r\r\n", '-', RULER);
    utlPrint(handle, "Port Based Vlan Information\r\n");
    utlPrint(handle, "    Vlan Table Base Address: 0x%x\r\n", base, 8);
    utlPrint(handle, "    Vlan Table Size:         %u\r\n\r\n", entryBytes * VLAN_TABLE_VIDS);
    utlPrint(handle, "Vid  Learn noLocal noUplink isCPU MAC_SA StpID NumMemPorts\r\n");
    const uint32_t wordCount = std::min(entryBytes / 4, VLAN_ENTRY_WORDS_MAX);
    for (uint32_t vid = first; vid < end; ++vid) {
        uint32_t words[VLAN_ENTRY_WORDS_MAX] = {};
        hwPpReadRam(device, base + entryBytes * vid, wordCount, words);
        if ((words[0] & SWITCHKIT_VLAN_VALID) == 0)
            continue;
        utlPrint(handle, "%U", vid, -7);
        for (const auto &[bit, width] : {std::pair{1u, -7}, {2u, -9}, {3u, -7}, {4u, -7}, {5u, -5}})
            utlPrint(handle, "%U", entryBit_f(words, bit) ? 1 : 0, width);
        utlPrint(handle, "%U", words[0] >> 12 & 0xFF, -10);
        switchPortMapT members{};
        switchPortMapT tagged{};
        uint32_t memberCount = 0;
        for (uint32_t p = 0; p < SWITCH_DEV_PORT_MAX && 21 + 2 * p < 32 * wordCount; ++p) {
            const absPortNumT port = swmxDevicePortAbs(dyn, p);
            if (entryBit_f(words, 20 + 2 * p)) {
                ++memberCount;
                switchPortMapAddPort(&members, port);
            }
            if (entryBit_f(words, 21 + 2 * p))
                switchPortMapAddPort(&tagged, port);
        }
        utlPrint(handle, "%U \r\n", memberCount, -5);
        utlPrint(handle, "Member ports: ");
        portListPrint_f(handle, "%s\r\n", members, text);
        utlPrint(handle, "Tagged ports: ");
        portListPrint_f(handle, "%s\r\n", tagged, text);
        utlPrint(handle, "\r\n");
    }
}

}  // namespace

int32_t swmxShowVlanTagTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t start, uint32_t count)
{
    if (dyn == nullptr)
        return 1;
    if (start > dyn->maxVid) {
        utlPrint(handle, "Start entry is outside of the Vlan table\r\n");
        return 1;
    }
    const uint8_t device = static_cast<uint8_t>(dyn->devNum);
    const switchKitRegAddrT *db = coreRegAddrGet(device);
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    if (db == nullptr || record == nullptr)
        return 1;
    const uint32_t first = start == 0 ? 1 : start;
    const uint32_t end = count != 0 && start + count < dyn->maxVid ? start + count : dyn->maxVid;
    utlPrint(handle, "VLAN table\r\n%r\r\n", '-', RULER);
    utlPrint(handle, "VLAN configurations per port:\r\n");
    instancePortsWalk_f(dyn, [&](const switchPortT &port) {
        const uint32_t control = db->ports[port.portOnDevice & 0x3F].portControl;
        uint16_t pvid = 0;
        gvlnGetPvid(device, static_cast<uint8_t>(port.portOnDevice), &pvid);
        utlPrint(handle,
                 port.absPort < NARROW_PORT_LIMIT ? "  Port %P    protocol vlan enabled = %u"
                                                  : "  Port %P   protocol vlan enabled = %u",
                 switchPortGetDisplayNum(port.absPort), bit_f(device, control, PROTOCOL_BIT));
        utlPrint(handle, "    subnet vlan enabled = %u", bit_f(device, control, SUBNET_BIT));
        utlPrint(handle, "    pvid = %u\r\n", pvid);
    });
    char *text = static_cast<char *>(monoAppBufferGet());
    nestedPrint_f(dyn, handle, *db, text);
    utlPrint(handle, "\r\nProtocol Based Vlan Information:\r\n");
    classEntriesPrint_f(device, handle, *db, false);
    const int32_t result = portVidTablesPrint_f(dyn, handle, record->portCount);
    if (result == SWITCH_OK) {
        utlPrint(handle, "\r\nSubnet Based Vlan Information\r\n");
        classEntriesPrint_f(device, handle, *db, true);
        vlanEntriesPrint_f(dyn, handle, first, end, text);
    }
    monoAppBufferFree(text);
    return result;
}
