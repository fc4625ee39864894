// The state-change debug output of the MAC-based machines.
#include "pamacint.h"

namespace {

constexpr uint32_t NAME_WIDTH_f = 10;
constexpr uint32_t STATE_WIDTH_f = 17;

}  // namespace

void pamacDebugStateChange(const pamacSuppT *supp, uint32_t machine, uint32_t from, uint32_t to)
{
    if (machine != PAMAC_MACHINE_AUTH && machine != PAMAC_MACHINE_BACKEND) {
        pamacInternalError(__LINE__, PAMAC_ERROR_MACHINE);
        return;
    }
    utlPrintHandleT handle = pamacModule_g.debugHandle;
    if (supp == nullptr || (supp->debugFlags & PA_DEBUG_STATE) == 0 || handle == 0)
        return;
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(pamacSuppIfIndexGet(supp), name);
    const uint32_t auth = machine == PAMAC_MACHINE_AUTH;
    utlPrint(handle, "\r\nPORTAUTH : Int=%w:%E ", name, NAME_WIDTH_f, supp->mac);
    utlPrint(handle, auth ? "Authenticator Pae State Change\r\n" : "Backend Authentication State Change\r\n");
    utlPrint(handle, "           From : %wTo : %w\r\n", auth ? pamacAuthStateName(from) : pamacBackendStateName(from),
             STATE_WIDTH_f, auth ? pamacAuthStateName(to) : pamacBackendStateName(to), STATE_WIDTH_f);
}
