// Port authentication's part of SHOW DEBUG and DISABLE DEBUG: the PACKET
// and STATE options of every port with a role.
#include "pamainint.h"
#include "shell_cmd_debug.h"

namespace {

struct optionT {
    const char *name;
    uint8_t bit;
};
constexpr optionT options_f[] = {{"PACKET", PA_DEBUG_PACKET}, {"STATE", PA_DEBUG_STATE}};

}  // namespace

uint32_t paDebugShow(uint32_t)
{
    bool any = false;
    for (const paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port))
        any = any || (port->role != PA_ROLE_NONE && port->debugFlags != 0);
    if (!any)
        return 0;
    shellDebugShowStart("8021X Interface", "Options");
    for (const paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        if (port->role == PA_ROLE_NONE)
            continue;
        char name[PA_PORT_NAME_MAX];
        paPortNameGet(port->ifIndex, name);
        for (const optionT &option : options_f)
            shellDebugShowItem(name, option.name, (port->debugFlags & option.bit) != 0 ? 1 : 0);
    }
    return 1;
}

void paDebugDisableAll()
{
    for (paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port))
        port->debugFlags = 0;
    for (paAttachedSuppT *attached = paAttachedSuppNext(nullptr); attached != nullptr;
         attached = paAttachedSuppNext(attached))
        attached->debugFlags = 0;
}
