// The ETH module's web GUI objects: the interfaces, their link state, their
// counters, and the unit a new interface would get.
#include <cstring>

#include "eth85xxT.h"
#include "ethcmd.h"
#include "ethfec.h"
#include "ethint.h"
#include "gui.h"
#include "guiobject.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t KIND_INTERFACES = 1;
constexpr uint32_t KIND_LINK = 2;
constexpr uint32_t KIND_COUNTERS = 3;
constexpr uint32_t KIND_NEW_UNIT = 4;
constexpr uint32_t TEXT_SIZE = 64;

// The configured mode's GUI name, by speedMode.
constexpr const char *MODE_NAMES[] = {"Auto-negotiate",        "10 Mbps half duplex",  "10 Mbps full duplex",
                                      "100 Mbps half duplex",  "100 Mbps full duplex", "1000 Mbps full duplex"};
constexpr const char *MODE_KEYWORDS[] = {"autonegotiate", "10mhalf", "10mfull", "100mhalf", "100mfull", "1000mfull"};

// A counter in megabytes with one decimal.
void megabytes_f(uint32_t field, uint32_t counter)
{
    char text[TEXT_SIZE];
    utlSprint(text, "%u.%u", counter >> 20, ((counter & 0xFFFFF) * 10) >> 20);
    guiAddText(field, text);
}

template <typename build>
void eachUnit_f(uint32_t kind, build object)
{
    for (uint32_t unit = 0; unit < ethInstanceCount && unit < ETH_UNIT_LIMIT; ++unit) {
        ethInstanceT *eth = ethInstanceGet(unit);
        if (eth == nullptr)
            continue;
        guiStartObject(ETH_MODULE_ID, kind);
        object(eth);
        guiEndObject();
        guiYieldCheck();
    }
}

void ethGuiIfObject_f(ethInstanceT *eth)
{
    const uint8_t *mac = eth->config->macAddress;
    const uint32_t high = uint32_t{mac[0]} << 24 | uint32_t{mac[1]} << 16 | uint32_t{mac[2]} << 8 | mac[3];
    const uint32_t low = uint32_t{mac[4]} << 8 | mac[5];
    char text[TEXT_SIZE];
    guiAddNumber(100, eth->unit);
    utlSprint(text, "%x%x", high, 8, low, 4);
    guiAddText(106, text);
    utlSprint(text, "ETH%u: %x%x", eth->unit, high, 8, low, 4);
    guiAddText(108, text);
}

void ethGuiLinkObject_f(ethInstanceT *eth)
{
    const uint32_t mode = eth->speedMode <= ETH_SPEED_1000_FULL ? eth->speedMode : ETH_SPEED_AUTO;
    char text[TEXT_SIZE];
    guiAddNumber(100, eth->unit);
    guiAddNumberByte(101, eth->unit);
    utlSprint(text, "eth%u", eth->unit);
    guiAddText(107, text);
    guiAddText(251, MODE_NAMES[mode]);
    guiAddText(250, MODE_KEYWORDS[mode]);
    guiAddNumberByte(195, eth->config->controllerType);
    uint8_t link = 0, speed = 0, duplex = 0, autoneg = 0;
    uint8_t partner[5] = {};
    if (eth->config->controllerType == ETH_CTRL_M85XXT) {
        const tsecDeviceT *device = tsecDevice(eth);
        link = device->link;
        speed = device->speed;
        duplex = device->duplex;
        autoneg = device->autonegState;
        const uint8_t order[] = {TSEC_PARTNER_AUTONEG, TSEC_PARTNER_100_FULL, TSEC_PARTNER_100_HALF,
                                 TSEC_PARTNER_10_FULL, TSEC_PARTNER_10_HALF};
        for (uint32_t n = 0; n < 5; ++n)
            partner[n] = device->partner[order[n]];
    } else if (eth->config->controllerType == ETH_CTRL_M860F) {
        const ethFecLinkT state = ethFecLinkGet(eth);
        link = state.link;
        speed = state.speed;
        duplex = state.duplex;
        autoneg = state.autonegState;
        std::memcpy(partner, state.partner, sizeof partner);
    } else {
        guiAddText(240, eth->ifRecord->ifOperStatus == IF_STATUS_UP ? "Active" : "Inactive");
        guiAddNumberByte(241, 1);
        guiAddNumberByte(242, 1);
        return;
    }
    guiAddText(240, link == IF_STATUS_UP ? "Active" : "Inactive");
    guiAddNumberByte(241, speed);
    guiAddNumberByte(242, duplex);
    guiAddNumberByte(243, autoneg);
    guiAddNumberByte(244, eth->speedMode);
    if (eth->speedMode == ETH_SPEED_AUTO)
        for (uint32_t n = 0; n < 5; ++n)
            guiAddNumberByte(245 + n, partner[n]);
}

uint32_t delta_f(uint32_t value, uint32_t base) { return value - base; }

void ethGuiCounterObject_f(ethInstanceT *eth)
{
    if (eth->ops.statsRefresh != nullptr)
        eth->ops.statsRefresh(eth);
    const ifRecordT *r = eth->ifRecord;
    const uint32_t *b = eth->ifBase;
    guiAddNumber(100, eth->unit);
    guiAddNumberByte(101, eth->unit);
    // ifBase: ifInOctets, ifInUcastPkts, ifInNUcastPkts, ifInDiscards, ifInErrors, ifInUnknownProtos,
    // ifOutOctets, ifOutUcastPkts, ifOutNUcastPkts, ifOutDiscards, ifOutErrors.
    const uint32_t inOctets = delta_f(r->ifInOctets, b[0]);
    const uint32_t outOctets = delta_f(r->ifOutOctets, b[6]);
    guiAddNumber(110, inOctets);
    guiAddNumber(111, outOctets);
    megabytes_f(112, outOctets);
    megabytes_f(113, inOctets);
    guiAddNumber(114, delta_f(r->ifInUcastPkts, b[1]));
    guiAddNumber(115, delta_f(r->ifOutUcastPkts, b[7]));
    guiAddNumber(116, delta_f(r->ifInNUcastPkts, b[2]));
    guiAddNumber(117, delta_f(r->ifOutNUcastPkts, b[8]));
    guiAddNumber(118, delta_f(eth->rxMulticastOk, eth->extBase[2]));
    guiAddNumber(119, delta_f(eth->txMulticastOk, eth->extBase[0]));
    guiAddNumber(120, delta_f(eth->rxBroadcastOk, eth->extBase[3]));
    guiAddNumber(121, delta_f(eth->txBroadcastOk, eth->extBase[1]));
    guiAddNumber(122, delta_f(r->ifInDiscards, b[3]));
    guiAddNumber(123, delta_f(r->ifOutDiscards, b[9]));
    guiAddNumber(124, delta_f(r->ifInErrors, b[4]));
    guiAddNumber(125, delta_f(r->ifOutErrors, b[10]));
    guiAddNumber(126, delta_f(r->ifInUnknownProtos, b[5]));
    guiAddNumber(127, r->ifOutQLen);
    const auto dot3 = [eth](uint32_t n) { return delta_f(eth->dot3[n], eth->dot3Base[n]); };
    const auto diag = [eth](uint32_t n) { return delta_f(eth->diag[n], eth->diagBase[n]); };
    const uint32_t dot3Fields[][2] = {
        {140, ETH_DOT3_MAC_RX}, {141, ETH_DOT3_MAC_TX},        {142, ETH_DOT3_TOO_LONG},
        {143, ETH_DOT3_DEFERRED}, {144, ETH_DOT3_ALIGNMENT},   {145, ETH_DOT3_SINGLE_COLL},
        {146, ETH_DOT3_FCS},    {147, ETH_DOT3_MULTIPLE_COLL},
    };
    for (const auto &[field, index] : dot3Fields)
        guiAddNumber(field, dot3(index));
    guiAddNumber(148, diag(ETH_DIAG_MISSED_FRAMES));
    guiAddNumber(149, dot3(ETH_DOT3_LATE_COLL));
    guiAddNumber(150, diag(ETH_DIAG_UNWANTED_BROAD));
    guiAddNumber(151, dot3(ETH_DOT3_EXCESSIVE_COLL));
    guiAddNumber(152, diag(ETH_DIAG_UNWANTED_MULTI));
    guiAddNumber(153, dot3(ETH_DOT3_CARRIER));
    guiAddNumber(154, eth->diag[ETH_DIAG_RX_QUEUE_LENGTH]);
    guiAddNumber(155, diag(ETH_DIAG_EXCESSIVE_DEFERRALS));
    for (uint32_t n = 1; n <= 16; ++n)
        guiAddNumber(159 + n, delta_f(eth->collisionFreq[n], eth->collisionBase[n]));
    const uint32_t diagFields[][2] = {
        {180, ETH_DIAG_ETH_HIT},   {181, ETH_DIAG_ETH_MISS},   {182, ETH_DIAG_8022_HIT},
        {183, ETH_DIAG_8022_MISS}, {184, ETH_DIAG_SNAP_HIT},   {185, ETH_DIAG_SNAP_MISS},
        {186, ETH_DIAG_RX_OVERRUN}, {187, ETH_DIAG_TX_UNDERRUN}, {188, ETH_DIAG_RX_TOO_FEW_BUFFERS},
        {189, ETH_DIAG_TX_TOO_MANY_FRAGMENTS}, {190, ETH_DIAG_BUS_ERRORS}, {191, ETH_DIAG_TX_AREA_FULL},
        {192, ETH_DIAG_RESETS},    {142, ETH_DIAG_TX_TOO_LONG}, {193, ETH_DIAG_ADDR_LOAD_FAIL},
        {194, ETH_DIAG_TX_LOST_INTERRUPT},
    };
    for (const auto &[field, index] : diagFields)
        guiAddNumber(field, diag(index));
    const uint8_t type = eth->config->controllerType;
    guiAddNumberByte(195, type);
    const auto device = [eth](uint32_t n) { return delta_f(eth->device[n - 1], eth->deviceBase[n - 1]); };
    if (type == ETH_CTRL_68360) {
        guiAddNumber(196, device(1));
        guiAddNumber(197, device(2));
        guiAddNumber(198, eth->device[2]);
    } else if (type == ETH_CTRL_M860F) {
        guiAddNumber(209, device(1));
        guiAddNumber(215, device(2));
        guiAddNumber(211, device(3));
        guiAddNumber(212, device(4));
    } else if (type == ETH_CTRL_M85XXT) {
        guiAddNumber(209, device(4));
        guiAddNumber(210, device(1));
        guiAddNumber(211, device(5));
        guiAddNumber(212, device(6));
        guiAddNumber(213, device(2));
        guiAddNumber(214, device(3));
    }
}

}  // namespace

uint32_t ethGuiPageGet(uint8_t kind)
{
    switch (kind) {
    case KIND_INTERFACES:
        eachUnit_f(kind, ethGuiIfObject_f);
        return 1;
    case KIND_LINK:
        eachUnit_f(kind, ethGuiLinkObject_f);
        return 1;
    case KIND_COUNTERS:
        eachUnit_f(kind, ethGuiCounterObject_f);
        return 1;
    case KIND_NEW_UNIT:
        guiStartObject(ETH_MODULE_ID, kind);
        guiAddNumber(109, ethconfFreeUnit());
        guiEndObject();
        return 1;
    default:
        return 0;
    }
}
