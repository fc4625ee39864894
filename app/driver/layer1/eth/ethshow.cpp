// SHOW ETH: the state of each CPU Ethernet interface (with the PHY register
// listing of a TSEC), its receive addresses, MAC address, protocol
// attachments and counters.
#include <cstring>

#include "cmd.h"
#include "eth85xxT.h"
#include "ethcmd.h"
#include "ethfec.h"
#include "ethint.h"
#include "sys.h"
#include "sysmod.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr uint8_t TYPE_UNUSED = 20;
constexpr uint32_t FLAG = UTL_CMD_PARAM_NO_VALUE;

enum : uint8_t { SHOW_ETH, SHOW_CONFIGURATION, SHOW_COUNTERS, SHOW_MACADDRESS, SHOW_RECEIVE, SHOW_STATE, SHOW_COUNT };

const utlKeywordT counterGroups_f[] = {
    {"\003INTERFACE", EXACT, 0, 2}, {"\003DOT3STAT", EXACT, 0, 3}, {"\003COLLISION", EXACT, 0, 4},
    {"\004DIAGNOSTIC", EXACT, 0, 5}, {nullptr, 0, 0, 0},
};
constexpr utlCmdParamT showParams_f[] = {
    {"\003ETH", EXACT, 0, TYPE_DECIMAL, SHOW_ETH, UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX, 0, 0, ETH_UNIT_LIMIT - 1,
     "The Ethernet instance", nullptr},
    {"\003CONFIGURATION", EXACT, 0, TYPE_UNUSED, SHOW_CONFIGURATION, FLAG, 0, 0, 0, "The protocol attachments",
     nullptr},
    {"\003COUNTERS", EXACT, 0, TYPE_KEYWORD, SHOW_COUNTERS, 0, counterGroups_f, 0, 0, "The counters", nullptr},
    {"\003MACADDRESS", EXACT, 0, TYPE_UNUSED, SHOW_MACADDRESS, FLAG, 0, 0, 0, "The MAC address", nullptr},
    {"\003RECEIVE", EXACT, 0, TYPE_UNUSED, SHOW_RECEIVE, FLAG, 0, 0, 0, "The receive addresses", nullptr},
    {"\003STATE", EXACT, 0, TYPE_UNUSED, SHOW_STATE, FLAG, 0, 0, 0, "The link state", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

constexpr const char *MODE_NAMES[] = {"Auto-negotiate",        "10 Mbps, half duplex",  "10 Mbps, full duplex",
                                      "100 Mbps, half duplex", "100 Mbps, full duplex", "1000 Mbps, full duplex"};
constexpr const char *SPEED_NAMES[] = {"unknown", "10 Mbps", "100 Mbps", "1000 Mbps"};
constexpr const char *DUPLEX_NAMES[] = {"unknown", "half", "full"};
constexpr const char *AUTONEG_NAMES[] = {"in progress", "complete", "unknown", "disabled"};
constexpr const char *ABILITY_NAMES[] = {"no", "yes", "unknown", "disabled"};
constexpr const char *ENCAP_NAMES[] = {"Ethernet", "802.2   ", "SNAP    ", "Novell  "};

struct showParamsT {
    uint32_t unit;
    uint32_t allUnits;
    uint32_t counterGroup;
    uint8_t seen[SHOW_COUNT];
};
showParamsT show_f;

const char *nameOf_f(const char *const *table, size_t count, uint32_t index)
{
    return index < count ? table[index] : table[0];
}
template <size_t N>
const char *nameOf_f(const char *const (&table)[N], uint32_t index)
{
    return nameOf_f(table, N, index);
}

int32_t showBegin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = ETH_MODULE_ID;
    show_f = showParamsT{};
    show_f.allUnits = 1;
    return 1;
}

int32_t showStore_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                    uint32_t size, uint32_t)
{
    if (param->id >= SHOW_COUNT)
        return 0;
    if (param->id != SHOW_ETH && show_f.seen[param->id] != 0) {
        utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, ETH_MODULE_ID, 0), param->keyword + 1);
        return 0;
    }
    show_f.seen[param->id] = 1;
    uint32_t number = 0;
    const bool given = present != 0 && value != nullptr && size == sizeof number;
    if (given)
        std::memcpy(&number, value, sizeof number);
    if (param->id == SHOW_ETH) {
        if (ethInstanceCount == 0) {
            utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, ETH_MODULE_ID, 256));
            return 0;
        }
        show_f.allUnits = given ? 0 : 1;
        show_f.unit = number;
        if (given && (number >= ethInstanceCount || ethInstanceExists(number) == 0)) {
            utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, ETH_MODULE_ID, 257), number);
            return 0;
        }
    }
    if (param->id == SHOW_COUNTERS)
        show_f.counterGroup = given ? number : 1;
    return 1;
}

void partnerLines_f(utlPrintHandleT out, const uint8_t *abilities, bool gigabit)
{
    // abilities: autoneg, 1000 full, 1000 half, 100 full, 100 half, 10 full, 10 half.
    utlPrint(out, "    Link partner capabilities\r\n");
    utlPrint(out, "        Auto-negotiation %r %s\r\n", '.', 12, nameOf_f(ABILITY_NAMES, abilities[0]));
    if (gigabit) {
        utlPrint(out, "        1000BASE-TX full duplex %r %s\r\n", '.', 5, nameOf_f(ABILITY_NAMES, abilities[1]));
        utlPrint(out, "        1000BASE-TX %r %s\r\n", '.', 17, nameOf_f(ABILITY_NAMES, abilities[2]));
    }
    utlPrint(out, "        100BASE-TX full duplex %r %s\r\n", '.', 6, nameOf_f(ABILITY_NAMES, abilities[3]));
    utlPrint(out, "        100BASE-TX %r %s\r\n", '.', 18, nameOf_f(ABILITY_NAMES, abilities[4]));
    utlPrint(out, "        10BASE-T full duplex %r %s\r\n", '.', 8, nameOf_f(ABILITY_NAMES, abilities[5]));
    utlPrint(out, "        10BASE-T %r %s\r\n\n", '.', 20, nameOf_f(ABILITY_NAMES, abilities[6]));
}

void maxBandwidthLine_f(utlPrintHandleT out, const ethInstanceT *eth)
{
    if (!ethModule_g.shapingAvailable)
        return;
    utlPrint(out, "    Max BW Limit %r ", '.', 20);
    if (eth->shapeOn == 1)
        utlPrint(out, "%u kbps\r\n", eth->shapeRate * 8 / 100);
    else
        utlPrint(out, "None\r\n");
}

void phyListing_f(utlPrintHandleT out, ethInstanceT *eth)
{
    const tsecDeviceT *device = tsecDevice(eth);
    utlPrint(out, "\r\n   PHY Port Information:\r\n");
    for (const auto &[first, last] : {std::pair{0u, 8u}, std::pair{16u, 23u}, std::pair{24u, 31u}}) {
        for (uint32_t reg = first; reg <= last; ++reg)
            utlPrint(out, "%x=%x ", reg, 2, tsecMiiRead(device, reg), 4);
        utlPrint(out, "\r\n");
    }
}

void showState_f(utlPrintHandleT out, ethInstanceT *eth)
{
    utlPrint(out, "\r\nState for ETH instance %u:\r\n\n", eth->unit);
    const uint8_t type = eth->config->controllerType;
    uint8_t link = 0, speed = 0, duplex = 0, autoneg = 0;
    uint8_t abilities[7] = {2, 2, 2, 2, 2, 2, 2};
    if (type == ETH_CTRL_M85XXT) {
        const tsecDeviceT *device = tsecDevice(eth);
        link = device->link;
        speed = device->speed;
        duplex = device->duplex;
        autoneg = device->autonegState;
        const uint8_t order[] = {TSEC_PARTNER_AUTONEG,  TSEC_PARTNER_1000_FULL, TSEC_PARTNER_1000_HALF,
                                 TSEC_PARTNER_100_FULL, TSEC_PARTNER_100_HALF,  TSEC_PARTNER_10_FULL,
                                 TSEC_PARTNER_10_HALF};
        for (uint32_t n = 0; n < 7; ++n)
            abilities[n] = device->partner[order[n]];
    } else if (type == ETH_CTRL_M860F) {
        const ethFecLinkT state = ethFecLinkGet(eth);
        link = state.link;
        speed = state.speed;
        duplex = state.duplex;
        autoneg = state.autonegState;
        const uint8_t order[] = {0, 0, 0, 1, 2, 3, 4};
        for (uint32_t n = 0; n < 7; ++n)
            abilities[n] = n == 1 || n == 2 ? 2 : state.partner[order[n]];
    } else {
        utlPrint(out, "    Link %r %s\r\n", '.', 28, eth->ifRecord->ifOperStatus == IF_STATUS_UP ? "up" : "down");
        if (eth->linkTest == 0) {
            if (eth->linkUpTimeout == ETH_LINK_TIMEOUT_INFINITE)
                utlPrint(out, "    LinkUp timeout %r infinite\r\n", '.', 18);
            else
                utlPrint(out, "    LinkUp timeout %r %u seconds\r\n", '.', 18, eth->linkUpTimeout);
        }
        utlPrint(out, "    Actual speed/duplex %r %s, %s %s\r\n", '.', 13, "10 Mbps", "half", "duplex");
        maxBandwidthLine_f(out, eth);
        return;
    }
    utlPrint(out, "    Link %r %s\r\n", '.', 28, link == IF_STATUS_UP ? "up" : "down");
    utlPrint(out, "    Configured speed/duplex %r %s\r\n", '.', 9, nameOf_f(MODE_NAMES, eth->speedMode));
    utlPrint(out, "    Actual speed/duplex %r %s, %s %s", '.', 13, nameOf_f(SPEED_NAMES, speed),
             nameOf_f(DUPLEX_NAMES, duplex), duplex == 1 || duplex == 2 ? "duplex \r\n" : " \r\n");
    maxBandwidthLine_f(out, eth);
    utlPrint(out, "    Auto-negotiation %r %s\r\n\n", '.', 16, nameOf_f(AUTONEG_NAMES, autoneg));
    if (eth->speedMode == ETH_SPEED_AUTO)
        partnerLines_f(out, abilities, type == ETH_CTRL_M85XXT);
    if (type == ETH_CTRL_M85XXT)
        phyListing_f(out, eth);
}

void showReceive_f(utlPrintHandleT out, ethInstanceT *eth)
{
    utlPrint(out, "\r\nReceive addresses for ETH instance %u:\r\n\n", eth->unit);
    utlPrint(out, "    Address\r\n    -----------------\r\n");
    const ethRcvAddrT *head = &eth->rcvAddrList;
    for (const ethRcvAddrT *entry = head->next; entry != head; entry = entry->next)
        utlPrint(out, "    %E\r\n", entry->address);
    if (eth->allIpMulticast != 0)
        utlPrint(out, "    all IP multicasts\r\n");
    utlPrint(out, "    -----------------\r\n");
}

void showMacAddress_f(utlPrintHandleT out, ethInstanceT *eth)
{
    utlPrint(out, "\r\nMAC address for ETH instance %u:\r\n\n    Address\r\n    %r\r\n    %E\r\n    %r\r\n", eth->unit,
             '-', 17, eth->config->macAddress, '-', 17);
}

void showConfiguration_f(utlPrintHandleT out, ethInstanceT *eth)
{
    utlPrint(out, "\r\nConfiguration for ETH instance %u:\r\n\n", eth->unit);
    utlPrint(out, "  Module           Protocol         Format    Discrim     MAC address\r\n");
    utlPrint(out, "  %r\r\n", '-', 68);
    for (uint32_t index = 0; index < ETH_SLOT_COUNT; ++index) {
        const ethProtocolSlotT *slot = eth->slots[index];
        if (slot == nullptr)
            continue;
        const char *module = slot->moduleId < MODULE_COUNT && moduleNames_g[slot->moduleId] != nullptr
                                 ? moduleNames_g[slot->moduleId]
                                 : "";
        utlPrint(out, "  %w", module, 16);
        utlPrint(out, " %w", slot->name != nullptr ? slot->name : "-", 16);
        const uint32_t key = slot->node != nullptr ? slot->node->key : 0;
        switch (slot->encapsulation) {
        case ETH_ENCAP_ETHII:
        case ETH_ENCAP_8022:
        case ETH_ENCAP_SNAP:
            utlPrint(out, " %w  ", ENCAP_NAMES[slot->encapsulation], 8);
            if (slot->allTypes != 0)
                utlPrint(out, "all         ");
            else if (slot->encapsulation == ETH_ENCAP_ETHII)
                utlPrint(out, "%x        ", key, 4);
            else if (slot->encapsulation == ETH_ENCAP_8022)
                utlPrint(out, "%x          ", key, 2);
            else
                utlPrint(out, "%x%x  ", key, 6, slot->node != nullptr ? slot->node->protocolId : 0, 4);
            break;
        default:
            utlPrint(out, " %w  -           ", ENCAP_NAMES[ETH_ENCAP_RAW], 8);
            break;
        }
        const uint8_t *mac = slot->stationAddress;
        if (slot->promiscuous == 0 || (slot->ownSourceAddress != 0 && slot->buildHeader != 0))
            utlPrint(out, "%x%x\r\n", uint32_t{mac[0]} << 24 | uint32_t{mac[1]} << 16 | uint32_t{mac[2]} << 8 | mac[3],
                     8, uint32_t{mac[4]} << 8 | mac[5], 4);
        else
            utlPrint(out, "-\r\n");
    }
    utlPrint(out, "  %r\r\n", '-', 68);
}

void pair_f(utlPrintHandleT out, const char *format, uint32_t left, uint32_t right)
{
    utlPrint(out, format, left, 10, right, 10);
}

void showCounters_f(utlPrintHandleT out, ethInstanceT *eth, uint32_t group)
{
    if (eth->ops.statsRefresh != nullptr)
        eth->ops.statsRefresh(eth);
    const ifRecordT *r = eth->ifRecord;
    const uint32_t *b = eth->ifBase;
    utlPrint(out, "\r\nETH instance %u: %U seconds    Last change at: %U seconds\r\n", eth->unit,
             sysUptimeTicksGet() / 100, 10, r->ifLastChange / 100, 10);
    const auto dot3 = [eth](uint32_t n) { return eth->dot3[n] - eth->dot3Base[n]; };
    const auto diag = [eth](uint32_t n) { return eth->diag[n] - eth->diagBase[n]; };
    const auto device = [eth](uint32_t n) { return eth->device[n - 1] - eth->deviceBase[n - 1]; };
    const char *heading = "  Receive:                               Transmit:\r\n";
    if (group == 1 || group == 2) {
        utlPrint(out, "\r\nInterface MIB Counters\r\n\n%s", heading);
        pair_f(out, "ifInOctets              %U     ifOutOctets             %U\r\n", r->ifInOctets - b[0],
               r->ifOutOctets - b[6]);
        pair_f(out, "ifInUcastPkts           %U     ifOutUcastPkts          %U\r\n", r->ifInUcastPkts - b[1],
               r->ifOutUcastPkts - b[7]);
        pair_f(out, "ifInNUcastPkts          %U     ifOutNUcastPkts         %U\r\n", r->ifInNUcastPkts - b[2],
               r->ifOutNUcastPkts - b[8]);
        pair_f(out, "ifExtnsMulticastsRxOKs  %U     ifExtnsMulticastsTxOKs  %U\r\n",
               eth->rxMulticastOk - eth->extBase[2], eth->txMulticastOk - eth->extBase[0]);
        pair_f(out, "ifExtnsBroadcastsRxOKs  %U     ifExtnsBroadcastsTxOKs  %U\r\n",
               eth->rxBroadcastOk - eth->extBase[3], eth->txBroadcastOk - eth->extBase[1]);
        pair_f(out, "ifInDiscards            %U     ifOutDiscards           %U\r\n", r->ifInDiscards - b[3],
               r->ifOutDiscards - b[9]);
        pair_f(out, "ifInErrors              %U     ifOutErrors             %U\r\n", r->ifInErrors - b[4],
               r->ifOutErrors - b[10]);
        pair_f(out, "ifInUnknownProtos       %U     ifOutQLen               %U\r\n", r->ifInUnknownProtos - b[5],
               r->ifOutQLen);
        utlPrint(out, "rxQueueLength           %U\r\n", eth->diag[ETH_DIAG_RX_QUEUE_LENGTH], 10);
    }
    if (group == 1 || group == 3) {
        utlPrint(out, "\r\ndot3 Statistics MIB Counters\r\n\n%s", heading);
        pair_f(out, "InternalMacRxErrors     %U     InternalMacTxErrors     %U\r\n", dot3(ETH_DOT3_MAC_RX),
               dot3(ETH_DOT3_MAC_TX));
        pair_f(out, "FrameTooLongs           %U     DeferredTransmissions   %U\r\n", dot3(ETH_DOT3_TOO_LONG),
               dot3(ETH_DOT3_DEFERRED));
        pair_f(out, "AlignmentErrors         %U     SingleCollisionFrames   %U\r\n", dot3(ETH_DOT3_ALIGNMENT),
               dot3(ETH_DOT3_SINGLE_COLL));
        pair_f(out, "FCSErrors               %U     MultipleCollisionFrames %U\r\n", dot3(ETH_DOT3_FCS),
               dot3(ETH_DOT3_MULTIPLE_COLL));
        pair_f(out, "Missed                  %U     LateCollisions          %U\r\n", diag(ETH_DIAG_MISSED_FRAMES),
               dot3(ETH_DOT3_LATE_COLL));
        pair_f(out, "UnwantedBroad           %U     ExcessiveCollisions     %U\r\n", diag(ETH_DIAG_UNWANTED_BROAD),
               dot3(ETH_DOT3_EXCESSIVE_COLL));
        pair_f(out, "UnwantedMulticasts      %U     CarrierSenseErrors      %U\r\n", diag(ETH_DIAG_UNWANTED_MULTI),
               dot3(ETH_DOT3_CARRIER));
        pair_f(out, "RxQueueLength           %U     ExcessiveDeferrals      %U\r\n",
               eth->diag[ETH_DIAG_RX_QUEUE_LENGTH], diag(ETH_DIAG_EXCESSIVE_DEFERRALS));
    }
    if (group == 1 || group == 4) {
        utlPrint(out, "\r\ndot3 MIB Collision Statistics Counters\r\n\n  Collision frequencies:\r\n\n");
        const char *lines[] = {"  1: %U      5: %U      9:  %U     13: %U\r\n", "  2: %U      6: %U      10: %U     14: %U\r\n",
                               "  3: %U      7: %U      11: %U     15: %U\r\n", "  4: %U      8: %U      12: %U     16: %U\r\n"};
        const auto frequency = [eth](uint32_t n) { return eth->collisionFreq[n] - eth->collisionBase[n]; };
        for (uint32_t row = 0; row < 4; ++row)
            utlPrint(out, lines[row], frequency(row + 1), 10, frequency(row + 5), 10, frequency(row + 9), 10,
                     frequency(row + 13), 10);
    }
    if (group == 1 || group == 5) {
        utlPrint(out, "\r\nDevice Independent Diagnostic Counters\r\n\n");
        pair_f(out, "EthProtoCacheHit        %U     EthProtoCacheMiss       %U\r\n", diag(ETH_DIAG_ETH_HIT),
               diag(ETH_DIAG_ETH_MISS));
        pair_f(out, "DSAPProtoCacheHit       %U     DSAPProtoCacheMiss      %U\r\n", diag(ETH_DIAG_8022_HIT),
               diag(ETH_DIAG_8022_MISS));
        pair_f(out, "SNAPProtoCacheHit       %U     SNAPProtoCacheMiss      %U\r\n", diag(ETH_DIAG_SNAP_HIT),
               diag(ETH_DIAG_SNAP_MISS));
        pair_f(out, "RxFIFOOverrun           %U     TxFIFOUnderrun          %U\r\n", diag(ETH_DIAG_RX_OVERRUN),
               diag(ETH_DIAG_TX_UNDERRUN));
        pair_f(out, "RxTooFewBuffers         %U     TxTooManyFragments      %U\r\n",
               diag(ETH_DIAG_RX_TOO_FEW_BUFFERS), diag(ETH_DIAG_TX_TOO_MANY_FRAGMENTS));
        pair_f(out, "BusError                %U     TxDescriptorAreaFull    %U\r\n", diag(ETH_DIAG_BUS_ERRORS),
               diag(ETH_DIAG_TX_AREA_FULL));
        pair_f(out, "Reset                   %U     TxFrameTooLong          %U\r\n", diag(ETH_DIAG_RESETS),
               diag(ETH_DIAG_TX_TOO_LONG));
        pair_f(out, "LoadCAMFailure          %U     TxLostInterrupt         %U\r\n", diag(ETH_DIAG_ADDR_LOAD_FAIL),
               diag(ETH_DIAG_TX_LOST_INTERRUPT));
        utlPrint(out, "\r\nDevice Dependent Diagnostic Counters");
        const uint8_t type = eth->config->controllerType;
        if (type == ETH_CTRL_68360) {
            utlPrint(out, " (68360 hardware)\r\n\n");
            pair_f(out, "CommandTimeout          %U     TxNoPacket              %U\r\n", device(1), device(2));
            utlPrint(out, "Command                 %U\r\n", eth->device[2], 10);
        } else if (type == ETH_CTRL_M860F) {
            utlPrint(out, " (M860F hardware)\r\n\n");
            pair_f(out, "LinkChanges             %U     MIITimeouts             %U\r\n", device(1), device(2));
            pair_f(out, "AutoNegCompletes        %U     ParallelDetFaults       %U\r\n", device(3), device(4));
        } else if (type == ETH_CTRL_M85XXT) {
            utlPrint(out, " (M85XXT hardware)\r\n\n");
            utlPrint(out, "RX Pkts dropped         %U\r\n", device(7), 10);
        }
    }
}

int32_t showExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    for (uint32_t unit = 0; unit < ethInstanceCount && unit < ETH_UNIT_LIMIT; ++unit) {
        ethInstanceT *eth = ethInstanceGet(unit);
        if (eth == nullptr || (show_f.allUnits == 0 && unit != show_f.unit))
            continue;
        if (show_f.seen[SHOW_STATE] != 0)
            showState_f(out, eth);
        else if (show_f.seen[SHOW_RECEIVE] != 0)
            showReceive_f(out, eth);
        else if (show_f.seen[SHOW_MACADDRESS] != 0)
            showMacAddress_f(out, eth);
        else if (show_f.seen[SHOW_CONFIGURATION] != 0)
            showConfiguration_f(out, eth);
        else if (show_f.seen[SHOW_COUNTERS] != 0)
            showCounters_f(out, eth, show_f.counterGroup);
        else
            showState_f(out, eth);
    }
    return 1;
}

}  // namespace

const utlCmdRecordT ethShowRecord_g{"SHOW ETH", showParams_f, showBegin_f, showStore_f, showExecute_f, nullptr};
