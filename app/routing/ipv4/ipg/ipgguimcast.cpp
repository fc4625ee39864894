// Whether a multicast routing protocol runs on a logical interface, as the
// logical interface objects show it.
#include "dvmrp.h"
#include "ipgguiint.h"
#include "pim.h"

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
