// What the GUI objects show of the multicast routing protocols.
#include "dvmrp.h"
#include "ipgguiint.h"
#include "pim.h"

uint32_t ipGuiIgmpEnabled()
{
    return 0;
}

uint32_t ipGuiIgmpIntEnabled(const ipIntT *)
{
    return 0;
}

namespace {

// Any DLCI of the logical interface.
constexpr uint32_t DLCI_ANY = 0xFFFFFFFF;

}  // namespace

uint32_t ipGuiMcastRoutingOn(uint32_t index, uint32_t number)
{
    return pim4InterfaceFind(index, number, DLCI_ANY) != nullptr ||
                   dvmrpInterfaceFind(index, number, DLCI_ANY) != nullptr
               ? 1
               : 0;
}
