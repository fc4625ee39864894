// DVMRP's configuration output: the lines that make the module's state and
// interfaces again.
#include "dvmrpint.h"
#include "utllayout.h"

void dvmrpConfigWrite(utlPrintHandleT out)
{
    printConfigHeaderModule(out, DVMRP_MODULE_ID);
    if (dvmrpEnabled_g != 0)
        utlPrint(out, "enable dvmrp\r\n");
    for (const dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr;
         interface = interface->next) {
        char name[DVMRP_NAME_SIZE];
        dvmrpInterfaceName(interface, name, sizeof name);
        utlPrint(out, "add dvmrp interface=%s", name);
        if (interface->metric != DVMRP_METRIC_DEFAULT)
            utlPrint(out, " metric=%u", static_cast<uint32_t>(interface->metric));
        utlPrint(out, "\r\n");
    }
}
