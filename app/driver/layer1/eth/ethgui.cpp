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

void text_f(uint32_t field, const char *text)
{
    guiAddField(field, static_cast<uint32_t>(std::strlen(text)), GUI_FIELD_TEXT, text, 0);
}
void number4_f(uint32_t field, uint32_t value) { guiAddField(field, 4, GUI_FIELD_NUMBER, &value, 0); }
void number1_f(uint32_t field, uint32_t value)
{
    const auto byte = static_cast<uint8_t>(value);
    guiAddField(field, 1, GUI_FIELD_NUMBER, &byte, 0);
}

// A counter in megabytes with one decimal.
void megabytes_f(uint32_t field, uint32_t counter)
{
    char text[TEXT_SIZE];
    utlSprint(text, "%u.%u", counter >> 20, ((counter & 0xFFFFF) * 10) >> 20);
    text_f(field, text);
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
    number4_f(100, eth->unit);
    utlSprint(text, "%x%x", high, 8, low, 4);
    text_f(106, text);
    utlSprint(text, "ETH%u: %x%x", eth->unit, high, 8, low, 4);
    text_f(108, text);
}

void ethGuiLinkObject_f(ethInstanceT *eth)
{
    const uint32_t mode = eth->speedMode <= ETH_SPEED_1000_FULL ? eth->speedMode : ETH_SPEED_AUTO;
    char text[TEXT_SIZE];
    number4_f(100, eth->unit);
    number1_f(101, eth->unit);
    utlSprint(text, "eth%u", eth->unit);
    text_f(107, text);
    text_f(251, MODE_NAMES[mode]);
    text_f(250, MODE_KEYWORDS[mode]);
    number1_f(195, eth->config->controllerType);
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
        text_f(240, eth->ifRecord->ifOperStatus == IF_STATUS_UP ? "Active" : "Inactive");
        number1_f(241, 1);
        number1_f(242, 1);
        return;
    }
    text_f(240, link == IF_STATUS_UP ? "Active" : "Inactive");
    number1_f(241, speed);
    number1_f(242, duplex);
    number1_f(243, autoneg);
    number1_f(244, eth->speedMode);
    if (eth->speedMode == ETH_SPEED_AUTO)
        for (uint32_t n = 0; n < 5; ++n)
            number1_f(245 + n, partner[n]);
}

uint32_t delta_f(uint32_t value, uint32_t base) { return value - base; }

void ethGuiCounterObject_f(ethInstanceT *eth)
{
    if (eth->ops.statsRefresh != nullptr)
        eth->ops.statsRefresh(eth);
    const ifRecordT *r = eth->ifRecord;
    const uint32_t *b = eth->ifBase;
    number4_f(100, eth->unit);
    number1_f(101, eth->unit);
    // ifBase: ifInOctets, ifInUcastPkts, ifInNUcastPkts, ifInDiscards, ifInErrors, ifInUnknownProtos,
    // ifOutOctets, ifOutUcastPkts, ifOutNUcastPkts, ifOutDiscards, ifOutErrors.
    const uint32_t inOctets = delta_f(r->ifInOctets, b[0]);
    const uint32_t outOctets = delta_f(r->ifOutOctets, b[6]);
    number4_f(110, inOctets);
    number4_f(111, outOctets);
    megabytes_f(112, outOctets);
    megabytes_f(113, inOctets);
    number4_f(114, delta_f(r->ifInUcastPkts, b[1]));
    number4_f(115, delta_f(r->ifOutUcastPkts, b[7]));
    number4_f(116, delta_f(r->ifInNUcastPkts, b[2]));
    number4_f(117, delta_f(r->ifOutNUcastPkts, b[8]));
    number4_f(118, delta_f(eth->rxMulticastOk, eth->extBase[2]));
    number4_f(119, delta_f(eth->txMulticastOk, eth->extBase[0]));
    number4_f(120, delta_f(eth->rxBroadcastOk, eth->extBase[3]));
    number4_f(121, delta_f(eth->txBroadcastOk, eth->extBase[1]));
    number4_f(122, delta_f(r->ifInDiscards, b[3]));
    number4_f(123, delta_f(r->ifOutDiscards, b[9]));
    number4_f(124, delta_f(r->ifInErrors, b[4]));
    number4_f(125, delta_f(r->ifOutErrors, b[10]));
    number4_f(126, delta_f(r->ifInUnknownProtos, b[5]));
    number4_f(127, r->ifOutQLen);
    const auto dot3 = [eth](uint32_t n) { return delta_f(eth->dot3[n], eth->dot3Base[n]); };
    const auto diag = [eth](uint32_t n) { return delta_f(eth->diag[n], eth->diagBase[n]); };
    const uint32_t dot3Fields[][2] = {
        {140, ETH_DOT3_MAC_RX}, {141, ETH_DOT3_MAC_TX},        {142, ETH_DOT3_TOO_LONG},
        {143, ETH_DOT3_DEFERRED}, {144, ETH_DOT3_ALIGNMENT},   {145, ETH_DOT3_SINGLE_COLL},
        {146, ETH_DOT3_FCS},    {147, ETH_DOT3_MULTIPLE_COLL},
    };
    for (const auto &[field, index] : dot3Fields)
        number4_f(field, dot3(index));
    number4_f(148, diag(ETH_DIAG_MISSED_FRAMES));
    number4_f(149, dot3(ETH_DOT3_LATE_COLL));
    number4_f(150, diag(ETH_DIAG_UNWANTED_BROAD));
    number4_f(151, dot3(ETH_DOT3_EXCESSIVE_COLL));
    number4_f(152, diag(ETH_DIAG_UNWANTED_MULTI));
    number4_f(153, dot3(ETH_DOT3_CARRIER));
    number4_f(154, eth->diag[ETH_DIAG_RX_QUEUE_LENGTH]);
    number4_f(155, diag(ETH_DIAG_EXCESSIVE_DEFERRALS));
    for (uint32_t n = 1; n <= 16; ++n)
        number4_f(159 + n, delta_f(eth->collisionFreq[n], eth->collisionBase[n]));
    const uint32_t diagFields[][2] = {
        {180, ETH_DIAG_ETH_HIT},   {181, ETH_DIAG_ETH_MISS},   {182, ETH_DIAG_8022_HIT},
        {183, ETH_DIAG_8022_MISS}, {184, ETH_DIAG_SNAP_HIT},   {185, ETH_DIAG_SNAP_MISS},
        {186, ETH_DIAG_RX_OVERRUN}, {187, ETH_DIAG_TX_UNDERRUN}, {188, ETH_DIAG_RX_TOO_FEW_BUFFERS},
        {189, ETH_DIAG_TX_TOO_MANY_FRAGMENTS}, {190, ETH_DIAG_BUS_ERRORS}, {191, ETH_DIAG_TX_AREA_FULL},
        {192, ETH_DIAG_RESETS},    {142, ETH_DIAG_TX_TOO_LONG}, {193, ETH_DIAG_ADDR_LOAD_FAIL},
        {194, ETH_DIAG_TX_LOST_INTERRUPT},
    };
    for (const auto &[field, index] : diagFields)
        number4_f(field, diag(index));
    const uint8_t type = eth->config->controllerType;
    number1_f(195, type);
    const auto device = [eth](uint32_t n) { return delta_f(eth->device[n - 1], eth->deviceBase[n - 1]); };
    if (type == ETH_CTRL_68360) {
        number4_f(196, device(1));
        number4_f(197, device(2));
        number4_f(198, eth->device[2]);
    } else if (type == ETH_CTRL_M860F) {
        number4_f(209, device(1));
        number4_f(215, device(2));
        number4_f(211, device(3));
        number4_f(212, device(4));
    } else if (type == ETH_CTRL_M85XXT) {
        number4_f(209, device(4));
        number4_f(210, device(1));
        number4_f(211, device(5));
        number4_f(212, device(6));
        number4_f(213, device(2));
        number4_f(214, device(3));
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
        number4_f(109, ethconfFreeUnit());
        guiEndObject();
        return 1;
    default:
        return 0;
    }
}
