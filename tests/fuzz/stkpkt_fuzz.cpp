// Stacking packet reception: the input's first byte chooses the scripted
// neighbour's state (host 7, low nibble: down .. full) and whether the
// harness makes the packet's length and checksums right (0x80 the packet's
// length and checksum, 0x40 each SU record's Fletcher checksum as well), so
// that the fuzzer reaches the handlers behind the checks; the rest is one
// packet given to the receive entry. The SNMP record types are the real
// owner's, with this unit the SNMP host and IP enabled, so that requests
// and responses are reassembled and processed (what would go out by UDP
// is freed). Afterwards the database count must match the records held
// and everything is cleared for the next input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cmd.h"
#include "ip.h"
#include "ipgoutput.h"
#include "log.h"
#include "mono.h"
#include "shim_filestk_int.h"
#include "shim_inststk.h"
#include "snmpstk.h"
#include "snmpstk_int.h"
#include "stkint.h"
#include "sys.h"
#include "sysmod.h"
#include "tty.h"
#include "utlprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t OWN = 3;
constexpr uint32_t PEER = 7;
constexpr uint8_t FIX_PACKET = 0x80;
constexpr uint8_t FIX_RECORDS = 0x40;

void Sent(const stkInterfaceT *, const uint8_t *, uint32_t, const uint8_t *, uint32_t) {}

void Output(switchPktT *packet) { monoAppBufferChainFree(packet); }

bool BootScript(char *buffer, uint32_t size)
{
    std::strncpy(buffer, "flash:boot.cfg", size - 1);
    buffer[size - 1] = '\0';
    return true;
}

void Attach(uint32_t type, uint32_t maxData, uint32_t refresh, uint32_t delayedAck, uint32_t refreshTime)
{
    stkSdrTypeT descriptor{};
    descriptor.typeId = type;
    descriptor.refresh = refresh;
    descriptor.delayedAck = delayedAck;
    descriptor.refreshTime = refreshTime;
    descriptor.dataFreeList = 1;
    descriptor.maxDataSize = maxData;
    descriptor.name = "Fuzz";
    descriptor.magic = STK_MAGIC_TYPE;
    if (!stkApiSdrTypeAttach(&descriptor))
        std::abort();
}

bool Start()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        std::abort();
    sysUtilitiesInitialise();
    logModuleInit();
    utlPrintCaptureSet(true);
    stkMainInitialise();
    // The protocol's own handling of records: types with plain owners in
    // place of the board records' (whose owner sets the clock).
    stkApiSdrTypeTableInit();
    Attach(STK_SDR_TYPE_DEVICE, 316, 1, 1, 1800);
    cmdStkInitialise();
    Attach(STK_SDR_TYPE_TIME_SYNC, 40, 0, 1, 5);
    if (snmpStkInit() == 0)
        std::abort();
    stkApiSetHostValid(OWN, 1);
    stkApiSetHostId(OWN, OWN);
    ipEnabledSet(1);
    ipOutputSinkSet(Output);
    // The file distribution's own callbacks, with a boot script to want.
    if (!fileStkTypesAttach())
        std::abort();
    fileStkBootScriptGetSet(BootScript);
    // The configuration sync's callbacks.
    if (!instStkInitialise())
        std::abort();
    stkTranTestTransmitSet(Sent);
    sysHostIdSet(OWN);
    stkMain_g.interface = stkMainInterfaceNew(vlanInterfaceId(4000));
    // Every check's report goes through the error and trace paths too.
    stkTraceFlags_g = STK_DEBUG_ERROR | STK_DEBUG_INFO | STK_DEBUG_EXTENDED | STK_DEBUG_PACKET |
                      STK_DEBUG_DETAIL_FULL | STK_DEBUG_DETAIL_RAW;
    std::strcpy(stkDebug_g.filters[0], "all");
    if (!stkMainEnable(0))
        std::abort();
    stkApiSetSnmpHost(OWN, 0);
    return true;
}

uint32_t Get16(const uint8_t *at) { return static_cast<uint32_t>(at[0]) << 8 | at[1]; }
void Put16(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void FixRecords(std::vector<uint8_t> &packet)
{
    if (packet.size() < STK_SU_FIXED || packet[1] != STK_PKT_SU)
        return;
    for (size_t at = STK_SU_FIXED; at + STK_SDR_HEADER_SIZE <= packet.size();) {
        const uint32_t length = Get16(packet.data() + at + 22);
        if (length < STK_SDR_HEADER_SIZE || length > packet.size() - at)
            return;
        stkUtilFletcherChecksum(packet.data() + at + 2, length - 2, 19);
        at += length;
    }
}

void FixPacket(std::vector<uint8_t> &packet)
{
    if (packet.size() < STK_PKT_HEADER_SIZE)
        return;
    Put16(packet.data() + 2, static_cast<uint32_t>(packet.size()));
    std::memset(packet.data() + 12, 0, 2);
    std::memset(packet.data() + 16, 0, 8);
    Put16(packet.data() + 12, stkPktChecksum(packet.data(), static_cast<uint32_t>(packet.size())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = Start();
    (void)started;
    if (size == 0)
        return 0;
    stkInterfaceT *interface = stkMain_g.interface;
    const uint32_t state = STK_NBR_DOWN + data[0] % (STK_NBR_FULL - STK_NBR_DOWN + 1);
    stkNeighbourT *neighbour = stkNeighbourAdd(PEER, 1, interface);
    neighbour->state = state;
    neighbour->ddFlags = (data[0] & 0x10) != 0 ? STK_DD_MS : 0;
    interface->state = (data[0] & 0x20) != 0 ? STK_IF_WAITING : STK_IF_DM;
    interface->dm = OWN;
    std::vector<uint8_t> packet(data + 1, data + size);
    if (packet.size() > STK_PKT_BUFFER_SIZE)
        packet.resize(STK_PKT_BUFFER_SIZE);
    if ((data[0] & FIX_RECORDS) != 0)
        FixRecords(packet);
    if ((data[0] & FIX_PACKET) != 0)
        FixPacket(packet);
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, PEER};
    stkTranReceive(interface, packet.data(), static_cast<uint32_t>(packet.size()), mac);
    if (stkUtilCounterValueGet(STK_CNT_DB_SDR_COUNT) != stkDbSnapshot().size())
        std::abort();
    for (stkNeighbourT *n : std::vector<stkNeighbourT *>(interface->neighbours))
        stkNeighbourDelete(n);
    stkDbDeleteAll();
    snmpStkReassemblyInit();
    interface->dm = interface->bdm = 0;
    // The print engine runs: what it flushed is also held for the TTY it
    // went to until taken.
    utlPrintCaptureTake(STK_DEBUG_HANDLE_DEFAULT);
    ttyOutputTakeAll();
    logRecordedTake();
    return 0;
}
