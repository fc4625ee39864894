// The routers' debugging: ENABLE and DISABLE VRRP DEBUG, the module's part
// of SHOW DEBUG and DISABLE DEBUG, and the end of a terminal's output.
#include "vrrpcmd.h"

namespace {

uint32_t debugCount_f()
{
    uint32_t count = 0;
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid)
        if (const vrrpVrT *vr = vrrpVrGet(vrid); vr != nullptr && vr->debug != 0)
            ++count;
    return count;
}

}  // namespace

void vrrpDebugSet(int32_t vrid, uint32_t on, utlPrintHandleT handle)
{
    for (uint32_t each = 1; each <= VRRP_VRID_MAX; ++each) {
        vrrpVrT *vr = vrrpVrGet(each);
        if (vr == nullptr || (vrid > 0 && static_cast<uint32_t>(vrid) != each))
            continue;
        vr->debug = on != 0 ? 1 : 0;
        vr->debugHandle = handle;
    }
}

void vrrpDebugDisableAll()
{
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid)
        if (vrrpVrT *vr = vrrpVrGet(vrid); vr != nullptr)
            vr->debug = 0;
}

void vrrpDebugHandleClose(uint32_t handle)
{
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid)
        if (vrrpVrT *vr = vrrpVrGet(vrid); vr != nullptr && vr->debugHandle == handle)
            vr->debug = 0;
}

uint32_t vrrpDebugShow(utlPrintHandleT handle)
{
    if (debugCount_f() == 0)
        return 0;
    utlPrint(handle, "\r\n  VRRP Debug\r\n");
    utlPrint(handle, "  %r\r\n", '-', 76);
    utlPrint(handle, "    Virtual Routers with Debug Enabled \r\n");
    for (uint32_t vrid = 1; vrid <= VRRP_VRID_MAX; ++vrid)
        if (const vrrpVrT *vr = vrrpVrGet(vrid); vr != nullptr && vr->debug != 0)
            utlPrint(handle, "      Virtual Router Identifier ............... %u\r\n", vrid);
    return 1;
}
