// The address the server names itself by on an interface (option 54).
#include "dhcpint.h"
#include "ip.h"
#include "ipgip.h"
#include "ipgutl.h"

uint32_t dhcpServerIdGet(uint32_t ipIntIndex, uint32_t logIntNumber)
{
    if (const uint32_t address = ipLogIntGetAddress(ipIntIndex, logIntNumber);
        address != 0 && address != IP_ADDRESS_BROADCAST)
        return address;
    if (const ipLogIntT *local = ipLocalLogIntGet(); local != nullptr && local->address != 0)
        return local->address;
    return ipFirstAddressGet();
}
