// The transceiver LEDs: the state byte worked out from the module's
// presence, link and transmit fault, and its pattern written into fields
// of the external PHY's LED registers by board.
#include "swmx.h"
#include "swmxgbicint.h"
#include "switchkit_vlan.h"

namespace {

constexpr uint32_t LED_CONTROL = 25;
constexpr uint32_t LED_MODE = 24;
constexpr uint32_t FIRST_LED = 0;
constexpr uint32_t SECOND_LED = 4;
constexpr uint32_t HW_VERSION_OLD = 0x8000;

struct fieldT {
    uint32_t reg;
    uint32_t first;
    uint32_t count;
    uint32_t value;
};

void write_f(const swmxDynT *dyn, const switchPortT *port, const fieldT &field)
{
    swmxPhyWriteDataToRegister(dyn, port, field.reg, field.value, field.first, field.count);
}

void pair_f(const swmxDynT *dyn, const switchPortT *port, uint32_t first, uint32_t second)
{
    write_f(dyn, port, {LED_CONTROL, FIRST_LED, 2, first});
    write_f(dyn, port, {LED_CONTROL, SECOND_LED, 2, second});
}

// The port LED control holds the port's indicators while any is forced.
bool forced_f(const switchPortT *port)
{
    for (const switchPortLedT &led : port->led)
        for (const switchLedPairT &pair : led.pair)
            if (pair.forced != 0)
                return true;
    return false;
}

void linkPattern_f(const swmxDynT *dyn, const switchPortT *port, bool variant)
{
    pair_f(dyn, port, 0, 2);
    write_f(dyn, port, {LED_MODE, 6, 1, variant ? 0u : 1u});
    write_f(dyn, port, {LED_MODE, 0, 1, 1});
}

// Boards 217 and 219 of hardware version 0x8000.
void oldComboPattern_f(const swmxDynT *dyn, const switchPortT *port, uint8_t state)
{
    if ((state & SWMX_XCVR_LED_PRESENT) == 0)
        pair_f(dyn, port, 0, 0);
    else if ((state & SWMX_XCVR_LED_TX_FAULT) != 0)
        pair_f(dyn, port, 1, 2);
    else if ((state & SWMX_XCVR_LED_LINK) != 0)
        pair_f(dyn, port, 0, 3);
    else
        pair_f(dyn, port, 3, 2);
}

// Boards 217, 219 (other versions), 220, 223; 218, 221, 224 are the variant.
void comboPattern_f(const swmxDynT *dyn, const switchPortT *port, uint8_t state, bool variant)
{
    const uint32_t off = variant ? 2 : 3;
    if ((state & SWMX_XCVR_LED_PRESENT) == 0) {
        pair_f(dyn, port, off, 2);
        return;
    }
    if (!variant)
        for (const uint32_t first : {0u, 8u, 6u, 10u})
            write_f(dyn, port, {LED_CONTROL, first, 2, 3});
    if ((state & SWMX_XCVR_LED_TX_FAULT) != 0)
        pair_f(dyn, port, off, 1);
    else if ((state & SWMX_XCVR_LED_LINK) != 0)
        linkPattern_f(dyn, port, variant);
    else
        pair_f(dyn, port, off, 3);
}

// Boards 267, 271, 273.
void sfpPattern_f(const swmxDynT *dyn, const switchPortT *port, uint8_t state)
{
    if ((state & SWMX_XCVR_LED_PRESENT) == 0)
        pair_f(dyn, port, 2, 2);
    else if ((state & SWMX_XCVR_LED_TX_FAULT) != 0)
        pair_f(dyn, port, 2, 1);
    else if ((state & SWMX_XCVR_LED_LINK) != 0)
        linkPattern_f(dyn, port, true);
    else
        pair_f(dyn, port, 2, 3);
}

}  // namespace

void SwmxXcvrCalculateSfpLedStatus(const swmxDynT *dyn, const switchPortT *port, uint8_t *state)
{
    if (port == nullptr || state == nullptr)
        return;
    switchTraceLine(SWMX_GBIC_SOURCE, "SwmxXcvrCalculateSfpLedStatus port %u \r\n", port->absPort);
    if (port->xcvrControlInfoPt == nullptr) {
        switchTraceError("Transceiver management: (%u) port %P xcvrControlInfoPt is NULL\r\n", __LINE__,
                         port->displayNum);
        return;
    }
    constexpr uint8_t LED_BITS = SWMX_XCVR_LED_LINK | SWMX_XCVR_LED_PRESENT | SWMX_XCVR_LED_TX_FAULT;
    if (port->xcvrIdentified == 0) {
        *state = static_cast<uint8_t>(*state & ~LED_BITS);
        return;
    }
    uint8_t next = static_cast<uint8_t>((*state & ~LED_BITS) | SWMX_XCVR_LED_PRESENT);
    uint32_t link = 0;
    if (port->hybridActive != 0) {
        SwmxXcvrHybridGetPortLinkStatus(port, &link);
    } else if (dyn != nullptr) {
        uint32_t up = 0;
        link = gprtGetLinkStatus(swmxPortWord(dyn, port->portOnDevice), &up) == GT_OK ? up : 0;
    }
    if (link != 0)
        next |= SWMX_XCVR_LED_LINK;
    if (SwmxXcvrDetectTxFault(port) != 0)
        next |= SWMX_XCVR_LED_TX_FAULT;
    *state = next;
}

void SwmxXcvrLedStateSet(const swmxDynT *dyn, const switchPortT *port, uint8_t state)
{
    if (dyn == nullptr || port == nullptr)
        return;
    switchTraceLine(SWMX_GBIC_SOURCE, "SwmxXcvrLedStateSet port %u \r\n", port->absPort);
    if (forced_f(port))
        return;
    const uint32_t board = swmxXcvrBoardOf(port);
    const switchDevConfigT *config = port->switchInstPt != nullptr ? port->switchInstPt->dev : nullptr;
    const uint32_t version = config != nullptr ? config->chip[SWMX_CFG_HW_VERSION] : 0;
    if ((board == 217 || board == 219) && version == HW_VERSION_OLD)
        oldComboPattern_f(dyn, port, state);
    else if (board == 217 || board == 219 || board == 220 || board == 223)
        comboPattern_f(dyn, port, state, false);
    else if (board == 218 || board == 221 || board == 224)
        comboPattern_f(dyn, port, state, true);
    else if (board == 267 || board == 271 || board == 273)
        sfpPattern_f(dyn, port, state);
}
