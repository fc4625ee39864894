// IGMP proxying's direction per IP interface, kept in the IP interface
// record.
#include "igmp_proxy.h"

#include "ipgip.h"

uint32_t igmpProxyModeGet(const ipIntT *ipInt) { return ipInt != nullptr ? ipInt->igmpProxy : IGMP_PROXY_OFF; }

uint32_t igmpProxyModeSet(ipIntT *ipInt, uint32_t mode)
{
    if (ipInt == nullptr || mode > IGMP_PROXY_DOWNSTREAM || ipInt->igmpProxy == mode)
        return 0;
    if (mode == IGMP_PROXY_UPSTREAM) {
        for (uint32_t index = 1; index < IP_INT_TABLE_SIZE; ++index) {
            const ipIntT *other = ipIntGet(index);
            if (other != nullptr && other != ipInt && other->igmpProxy == IGMP_PROXY_UPSTREAM)
                return 0;
        }
    }
    ipInt->igmpProxy = mode;
    return 1;
}
