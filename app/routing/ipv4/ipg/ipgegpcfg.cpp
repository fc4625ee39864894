// EGP's configuration lines: the EGP and EXPORTRIP switches, then the
// neighbours in table order.
#include "ipg.h"
#include "ipgegpint.h"
#include "utlprint.h"

namespace {

const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
const uint8_t *const K_IP_f = kw_f("\002IP");
const uint8_t *const K_EGP_f = kw_f("\003EGP");
const uint8_t *const K_EXPORTRIP_f = kw_f("\003EXPORTRIP");

}  // namespace

void ipEgpConfigWrite(utlPrintHandleT out)
{
    if (ipGlobal_g.egpEnabled != 0)
        utlPrint(out, "enable %k %k\r\n", K_IP_f, K_EGP_f);
    if (ipGlobal_g.exportRip != 0)
        utlPrint(out, "enable %k %k\r\n", K_IP_f, K_EXPORTRIP_f);
    for (const ipEgpNeighbourT &n : ipEgpTable_g) {
        if (n.address != 0)
            utlPrint(out, "add %k %k=%I\r\n", K_IP_f, K_EGP_f, n.address, 0u);
    }
}
