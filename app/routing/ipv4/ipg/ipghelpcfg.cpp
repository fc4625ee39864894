// The UDP helper's configuration lines: the switch, then one line for each
// destination of each port of each interface. The interfaces are written
// oldest first: each replayed line puts a new interface in front, so the
// list comes back in the order it had.
#include "ipghelpint.h"
#include "utlprint.h"

void ipgHelperConfigWrite(uint32_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    if (ipgHelperEnabled() != 0)
        utlPrint(out, "enable ip helper\r\n");
    for (auto *helperInt = ipgHelperPrev<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr); helperInt != nullptr;
         helperInt = ipgHelperPrev(&ipgHelper_g.interfaces, helperInt)) {
        for (auto *helperPort = ipgHelperNext<ipgHelperPortT>(&helperInt->ports, nullptr); helperPort != nullptr;
             helperPort = ipgHelperNext(&helperInt->ports, helperPort)) {
            for (auto *dest = ipgHelperNext<ipgHelperDestT>(&helperPort->destinations, nullptr); dest != nullptr;
                 dest = ipgHelperNext(&helperPort->destinations, dest))
                utlPrint(out, "add ip helper port=%u int=%Q destination=%I\r\n", helperPort->port, helperInt->ifId,
                         helperInt->logNumber, 0, dest->address, 0u);
        }
    }
}
