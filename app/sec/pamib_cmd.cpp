// The writes of the private port-authentication tables as the command line
// makes them: the parameter block of a PORTAUTH command for one interface,
// handed to the command's own handler, whose checks the write meets.
#include "mono.h"
#include "pacmdint.h"
#include "pamibint.h"

paCmdParamsT *paMibBlockGet(uint32_t ifIndex, uint32_t selector)
{
    auto *block = static_cast<paCmdParamsT *>(monoAppBufferTryGet());
    if (block == nullptr)
        return nullptr;
    paCmdParamsInit(block);
    paMibParamSet(block, PA_P_PORTAUTH, selector);
    paMibParamSet(block, PA_P_PORT, 0);
    block->ifIndexes[0] = ifIndex;
    absPortNumT switchPort = 0;
    if (paCmdIsSwitchPort(ifIndex, &switchPort)) {
        switchPortMapAddPort(&block->ports, switchPort);
        block->listHasSwitchPorts = 1;
    } else {
        block->ethGiven = 1;
    }
    return block;
}

void paMibParamSet(paCmdParamsT *block, uint8_t id, uint32_t value)
{
    block->slot[id] = {value, 1, 1};
}

uint32_t paMibCommandRun(uint32_t (*handler)(cmdContextT *, paCmdParamsT *), paCmdParamsT *block, uint32_t phase)
{
    block->checkOnly = phase == SNMP_SET_CHECK ? 1 : 0;
    cmdContextT context{};
    context.handle = 0;
    context.module = PA_MODULE_ID;
    context.valueArea = block;
    const uint32_t done = handler(&context, block);
    monoAppBufferFree(block);
    return done != 0 ? SNMP_ERR_NONE : SNMP_ERR_WRONG_VALUE;
}
