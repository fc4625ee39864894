// The MII registers of an instance's PHY through its driver's PHY slots.
#include "eth.h"

uint32_t ethPhyRead(uint32_t unit, uint32_t reg, uint32_t *value)
{
    ethInstanceT *eth = ethInstanceGet(unit);
    if (eth == nullptr || eth->ops.phyRegisterRead == nullptr || value == nullptr)
        return 0;
    return eth->ops.phyRegisterRead(eth, reg, value);
}

uint32_t ethPhyWrite(uint32_t unit, uint32_t reg, uint32_t value, uint32_t mask)
{
    ethInstanceT *eth = ethInstanceGet(unit);
    if (eth == nullptr || eth->ops.phyRegisterWrite == nullptr)
        return 0;
    return eth->ops.phyRegisterWrite(eth, reg, value, mask);
}
