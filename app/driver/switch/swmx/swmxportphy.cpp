// The copper PHY's crossover, loopback and cable length as the port display
// reads them, and the address-learn thrash state of a port.
#include "swmxportmode.h"
#include "switchkit_phy.h"

namespace {

constexpr uint8_t PHY_CONTROL = 0;
constexpr uint8_t PHY_SPECIFIC_CONTROL = 24;
constexpr uint8_t PHY_SPECIFIC_STATUS = 25;
constexpr uint8_t PHY_CABLE = 26;
constexpr uint32_t BIT_LOOPBACK = 14;
constexpr uint32_t CROSSOVER_FIRST = 5;
constexpr uint32_t RESOLVED_MDIX_BIT = 6;
constexpr uint32_t CABLE_FIRST = 10;
constexpr uint32_t CABLE_CLASSES = 5;
constexpr uint32_t THRASH_VLAN_DISABLE = 3;
constexpr uint32_t VID_LAST = 4094;

GT_STATUS read_f(const swmxDynT *dyn, const switchPortT *port, uint8_t reg, uint16_t *value)
{
    return corePhyRegRead(static_cast<uint8_t>(dyn->devNum), static_cast<uint8_t>(port->portOnDevice), reg, value);
}

}  // namespace

int32_t swmxPortGetPolarity(switchInstanceT *instance, const switchPortT *port, uint32_t *polarity, uint32_t *mode)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    uint16_t control = 0;
    uint16_t status = 0;
    if (dyn == nullptr || port == nullptr || read_f(dyn, port, PHY_SPECIFIC_CONTROL, &control) != GT_OK ||
        read_f(dyn, port, PHY_SPECIFIC_STATUS, &status) != GT_OK)
        return SWITCH_ERR_GENERAL;
    const uint32_t crossover = control >> CROSSOVER_FIRST & 3;
    *mode = crossover == 3 ? 3 : (crossover == 2 ? 2 : 1);
    if ((port->siModeAct & SWMX_MODE_LINK_UP) == 0)
        *polarity = 0;
    else if (crossover == 3)
        *polarity = (status >> RESOLVED_MDIX_BIT & 1) != 0 ? 1 : 2;
    else
        *polarity = *mode;
    return SWITCH_OK;
}

uint32_t swmxPortGetLoopback(switchInstanceT *instance, const switchPortT *port, uint32_t *on)
{
    const swmxDynT *dyn = swmxDynGet(instance);
    uint16_t control = 0;
    if (dyn == nullptr || port == nullptr)
        return 1;
    const GT_STATUS status = read_f(dyn, port, PHY_CONTROL, &control);
    if (status != GT_OK)
        return status;
    *on = control >> BIT_LOOPBACK & 1;
    return 0;
}

uint32_t swmxPortGetCableLength(const swmxDynT *dyn, const switchPortT *port, uint32_t *code)
{
    *code = SWMX_CABLE_UNKNOWN;
    uint16_t value = 0;
    if (dyn == nullptr || port == nullptr)
        return 1;
    const GT_STATUS status = read_f(dyn, port, PHY_CABLE, &value);
    if (status != GT_OK)
        return status;
    const uint32_t length = value >> CABLE_FIRST & 7;
    *code = length < CABLE_CLASSES ? length : SWMX_CABLE_UNKNOWN;
    return 0;
}

uint32_t swmxPortIsThrashing(const switchPortT *port)
{
    if (port->thrashAction[0] != THRASH_VLAN_DISABLE)
        return port->thrashDetected;
    if (port->thrashPerVlan == nullptr)
        return 0;
    for (uint32_t vid = 1; vid <= VID_LAST; ++vid)
        if (port->thrashPerVlan[vid] != 0)
            return 1;
    return 0;
}

void swmxPortPhyRegistersShow(utlPrintHandleT handle, const swmxDynT *dyn, const switchPortT *port)
{
    constexpr uint8_t SHOWN = 8;
    for (uint8_t reg = 0; reg < SHOWN; ++reg) {
        uint16_t value = 0;
        if (read_f(dyn, port, reg, &value) == GT_OK)
            utlPrint(handle, "%x=%x ", reg, 2, value, 4);
        else
            utlPrint(handle, "%x=---- ", reg, 2);
    }
}
