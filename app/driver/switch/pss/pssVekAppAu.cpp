// Address updates of the packet processors: what the kit's database and
// the chips learn, station moves and their thrash check, the query wait,
// the delete that refills a thrash token, and the kit's deferred requests.
#include <algorithm>
#include <array>
#include <iterator>

#include "pssVekAppIntWa.h"
#include "sys.h"
#include "switrace.h"
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_device.h"
#include "switchkit_fdb.h"
#include "switchkit_init.h"

namespace {

constexpr char SOURCE[] = "driver/pss/vekApplication/src/vekApp/driver/interrupts/pssVekAppInterruptWa";
constexpr char FDB_SOURCE[] = "tapi/bridge/gtBrgFdb";
constexpr uint32_t DUMP_LINE = 1272;
constexpr uint32_t MAC_UPDATE_MSG = 2;
constexpr uint32_t CPU_PORT = 63;
constexpr uint32_t QUERY_POLL_MICROSECONDS = 1;
constexpr GT_STATUS UNKNOWN_DEVICE = 1;
constexpr uint32_t COMMANDS = 5;

constexpr const char *UPDATE_NAMES[] = {"GT_NA", "GT_QA", "GT_QR", "GT_AA", "GT_TA", "GT_SA", "GT_QI", "GT_FA"};

using kindT = switchKitAuKindT;

void dump_f(const switchKitAuMessageT &m)
{
    const auto kind = static_cast<uint32_t>(m.kind);
    switchTraceLine(SOURCE, "%s:%s:%u addrUpMsg:\r\n", SOURCE, "pssVek_coreAddrUpIntCb", DUMP_LINE);
    switchTraceLine(SOURCE, "  .messageType = %u MAC_UPDATE_MSG\r\n", MAC_UPDATE_MSG);
    switchTraceLine(SOURCE, "  .messageData.macUpdate\r\n");
    switchTraceLine(SOURCE, "    .updType = %u %s\r\n", kind, kind < std::size(UPDATE_NAMES) ? UPDATE_NAMES[kind] : "");
    switchTraceLine(SOURCE, "    .msgCpu = %u\r\n", 0U);
    switchTraceLine(SOURCE, "    .devNumber = %u\r\n", m.device);
    switchTraceLine(SOURCE, "    .entryFound = %u\r\n", m.entryFound ? 1U : 0U);
    switchTraceLine(SOURCE, "    .macAddr = %E\r\n", m.mac.data());
    switchTraceLine(SOURCE, "    .vid = %u\r\n", m.vid);
}


// What the learn-type checks found of the address in the kit's database.
struct lookupT {
    bool found;
    gfdbMacDbRecordT record;
};

enum class verdictT { goOn, done };

// A chip that learns by itself has already moved a dynamic entry when it
// reports the move. A move the thrash check refuses is undone there: the
// entry goes back where the database has it, so that the two agree and the
// station's next frame from the new port reports the move again, taken once
// the tokens refill. Left moved, the chip would report nothing more and the
// database, ARP and the routes built on it would keep the old port.
GT_STATUS entryRestore_f(const gfdbMacDbRecordT &record)
{
    if (record.isStatic != 0)
        return GT_OK;
    gfdbMacEntryWriteT entry{};
    entry.logicalPort = record.destination;
    std::copy(std::begin(record.macAddr), std::end(record.macAddr), entry.macAddr);
    entry.vid = record.vid;
    entry.srcPriority = record.srcTc;
    entry.dstPriority = record.dstTc;
    entry.entryWords = record.entryWords;
    entry.commands[record.daCommand < COMMANDS ? record.daCommand : 0] = 1;
    const GT_STATUS status = gfdbMacEntryWrite(&entry);
    if (status != GT_OK)
        switchTraceError("pssVek_coreAddrUpIntCb(): gfdbMacEntryWrite() returned 0x%y\r\n", status);
    return status;
}

// The checks a learn message passes: the VLAN, the database look-up, the
// move and its thrash budget. `done` ends the message with `*result`.
verdictT learnChecks_f(const swmxDynT *dyn, const switchKitAuMessageT &m, lookupT *lookup, GT_STATUS *result)
{
    *result = GT_OK;
    if (swmxPortVlanLearnCheck(dyn, &m) != 0) {
        switchTraceLine(SOURCE, "pssVek_coreAddrUpIntCb: Learn event for%E on port %u on disabled vlan %u", m.mac.data(),
                        m.portOrTrunk, m.vid);
        return verdictT::done;
    }
    uint32_t index = 0;
    const GT_STATUS status = gtLkupMacEntry(m.vid, m.mac.data(), &index);
    if (status == GT_FAIL) {
        switchTraceError("pssVek_coreAddrUpIntCb(): gtLkupMacEntry() returned 0x%y\r\n", status);
        *result = GT_FAIL;
        return verdictT::done;
    }
    if (status != GT_OK)
        return verdictT::goOn;
    const GT_STATUS read = gfdbMacDbGetEntry(index, &lookup->record);
    if (read != GT_OK) {
        switchTraceError("pssVek_coreAddrUpIntCb(): gfdbMacDbGetEntry() returned 0x%y\r\n", read);
        *result = read;
        return verdictT::done;
    }
    lookup->found = true;
    if (lookup->record.destination == swmxAuLogicalPort(dyn, &m)) {
        switchTraceLine(SOURCE, "pssVek_coreAddrUpIntCb: Port has not moved lport:%u index:%u",
                        lookup->record.destination, index);
        return verdictT::done;
    }
    if (!swmxPortThrashMacMoveUpdate(dyn, &m, index)) {
        switchTraceLine(SOURCE, "pssVek_coreAddrUpIntCb: swmxPortThrashMacMoveUpdatereturned FALSE for index");
        *result = entryRestore_f(lookup->record);
        return verdictT::done;
    }
    return verdictT::goOn;
}

// The entry the CPU learns for a port with a learn limit: written into the
// chips and the kit's database (*written). `done` ends the message with `*result`.
verdictT learn_f(swmxDynT *dyn, const switchKitAuMessageT &m, GT_STATUS *result, bool *written)
{
    *result = GT_OK;
    switchPortT *port = dyn->cfgPt != nullptr && m.portOrTrunk < SWITCH_DEV_PORT_MAX ? dyn->cfgPt->ports[m.portOrTrunk]
                                                                                     : nullptr;
    if (port == nullptr) {
        *result = UNKNOWN_DEVICE;
        return verdictT::done;
    }
    if (port->switchInstPt != dyn->switchInstPt)
        return verdictT::done;
    // Only ports with a learn limit and relearn off learn through the CPU;
    // an intruder on a locked port is not learnt.
    if (port->learnLimit == 0 || port->relearn != 0 || m.portOrTrunk == CPU_PORT || port->learnLocked != 0)
        return verdictT::goOn;
    gfdbMacEntryWriteT entry{};
    const auto *trunk = static_cast<const switchTrunkT *>(port->trunk);
    entry.logicalPort = port->trunkMember != 0 && trunk != nullptr ? SWMX_TRUNK_WORD | trunk->tgid
                                                                   : swmxPortWord(dyn, m.portOrTrunk);
    std::copy(m.mac.begin(), m.mac.end(), entry.macAddr);
    entry.vid = m.vid;
    entry.isStatic = m.isStatic ? 1 : 0;
    entry.srcPriority = switchSettings_g.priorityQueue[0];
    entry.dstPriority = switchSettings_g.priorityQueue[0];
    entry.entryWords = m.entryWords;
    entry.commands[m.command < COMMANDS ? m.command : 0] = 1;
    const GT_STATUS status = gfdbMacEntryWrite(&entry);
    if (status != GT_OK) {
        *result = status;
        return verdictT::done;
    }
    *written = true;
    if (swmxPortLearnedAddressAdd(m.mac.data(), m.vid, port) == 0) {
        *result = GT_FAIL;
        return verdictT::done;
    }
    return verdictT::goOn;
}

bool unicast_f(const switchKitAuMessageT &m)
{
    return (m.mac[0] & 1) == 0;
}

}  // namespace

GT_STATUS pssVek_coreAddrUpIntCb(kitIntNodeT *node, uint32_t *out)
{
    if (node == nullptr)
        return GT_OK;
    swmxDynT *nodeDyn = swmxDevDyn(node->device);
    if (nodeDyn != nullptr)
        ++nodeDyn->intrCounters[SWMX_INTR_ADDRESS_LEARN];
    if (out != nullptr)
        std::fill(out, out + 4, 0U);
    if (SwitchKitReconfiguring())
        return GT_OK;
    switchKitAuMessageT m{};
    if (coreAuMsgGet(node->device, &m) != GT_OK)
        return GT_OK;
    dump_f(m);
    swmxDynT *dyn = swmxDevDyn(m.device);
    if (SwitchKitDeviceGet(m.device) == nullptr || dyn == nullptr)
        return UNKNOWN_DEVICE;
    if (switchAgeingEnabledGet() == 0 && m.kind == kindT::AA)
        return GT_OK;
    const kindT learnKind = gfdbGetSecureLearning() != 0 ? kindT::SA : kindT::NA;
    lookupT lookup{};
    GT_STATUS result = GT_OK;
    bool written = false;
    if (m.kind == learnKind && learnChecks_f(dyn, m, &lookup, &result) == verdictT::done)
        return result;
    if (m.kind == kindT::NA && !m.trunk && m.portOrTrunk != SWITCHKIT_AU_PORT_NONE &&
        learn_f(dyn, m, &result, &written) == verdictT::done)
        return result;
    if (m.kind == kindT::QR || m.kind == kindT::QI) {
        dyn->queryReply = 1;
        return gfdbAuMsgProcess(&m);
    }
    const bool moveReported = gfdbGetSecureLearning() != 0 ? m.kind == kindT::SA : (m.kind == kindT::NA && unicast_f(m));
    if (moveReported && lookup.found && lookup.record.isStatic == 0) {
        const uint32_t newPort = swmxAuLogicalPort(dyn, &m);
        switchTraceLine(SOURCE,
                        "pssVek_coreAddrUpIntCb(): Station with MAC %E\r\n    has moved from lport 0x%y to lport 0x%y in "
                        "VLAN %u\r\n",
                        m.mac.data(), lookup.record.destination, newPort, m.vid);
        swmxL2StationMovement(m.mac.data(), m.vid, lookup.record.destination, newPort);
    } else if (moveReported && !lookup.found && !m.trunk && dyn->cfgPt != nullptr &&
               m.portOrTrunk < SWITCH_DEV_PORT_MAX) {
        // Learnt afresh: a flush took the old entry, so no move is seen, yet
        // ARP may still hold the port the station was behind before it.
        swmxL2StationLearned(m.mac.data(), m.vid, dyn->cfgPt->ports[m.portOrTrunk]);
    }
    // An entry the CPU wrote is in the kit's database already: processing
    // the message again would name the member port in place of its trunk.
    const GT_STATUS processed = written ? GT_OK : gfdbAuMsgProcess(&m);
    if (processed != GT_OK)
        return processed;
    if (m.kind == kindT::NA || m.kind == kindT::AA || m.kind == kindT::SA)
        swmxPortMacLearningUpdate(dyn, &m);
    return GT_OK;
}

GT_STATUS pssVekAuQueryWait(uint8_t device)
{
    swmxDynT *dyn = swmxDevDyn(device);
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    const switchKitFamilyT *family = record != nullptr ? SwitchKitFamilyFind(record->deviceId) : nullptr;
    kitIntNodeT *node = family != nullptr ? coreIntNodeGet(device, family->auCause) : nullptr;
    if (dyn == nullptr || node == nullptr)
        return GT_FAIL;
    dyn->queryReply = 0;
    for (uint32_t attempt = 0; attempt < PSS_VEK_QUERY_TRIES; ++attempt) {
        if (node->handler != nullptr)
            node->handler(node);
        if (dyn->queryReply != 0) {
            dyn->queryReply = 0;
            return GT_OK;
        }
        sysDelayMicroseconds(QUERY_POLL_MICROSECONDS);
    }
    return GT_FAIL;
}

int32_t pssVekAuPendingTake()
{
    // Every waiting request is taken in one handling of the work bit, so
    // that no request waits for a later one to come.
    int32_t result = 0;
    while (gfdbDeferredRequestCount() != 0) {
        if (gfdbDeferredRequestTake() != 0)
            result = -1;
    }
    return result;
}

void pssVekAppFdbDeletedIndex(uint32_t index)
{
    switchTraceLine(FDB_SOURCE, "gtFdbDelMacEntry - resetting swmxThrashlimitTokens index %u\r\n", index);
    swmxThrashTokenIndexRefill(index);
}
