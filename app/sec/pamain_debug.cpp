// Port authentication's part of SHOW DEBUG and DISABLE DEBUG: the PACKET
// and STATE options of every port with a role, then those of every port
// with MAC-based authentication enabled.
#include "pamacint.h"
#include "pamainint.h"
#include "shell_cmd_debug.h"

namespace {

struct optionT {
    const char *name;
    uint8_t bit;
};
constexpr optionT options_f[] = {{"PACKET", PA_DEBUG_PACKET}, {"STATE", PA_DEBUG_STATE}};

void optionsShow_f(uint32_t ifIndex, uint32_t flags)
{
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(ifIndex, name);
    for (const optionT &option : options_f)
        shellDebugShowItem(name, option.name, (flags & option.bit) != 0 ? 1 : 0);
}

bool dot1xAny_f()
{
    for (const paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        if (port->role != PA_ROLE_NONE && port->debugFlags != 0)
            return true;
    }
    return false;
}

bool macBasedAny_f()
{
    for (const pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        if (port->enabled != 0 && port->debugFlags != 0)
            return true;
    }
    return false;
}

}  // namespace

uint32_t paDebugShow(uint32_t)
{
    const bool dot1x = dot1xAny_f();
    const bool macBased = macBasedAny_f();
    if (dot1x) {
        shellDebugShowStart("8021X Interface", "Options");
        for (const paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
            if (port->role != PA_ROLE_NONE)
                optionsShow_f(port->ifIndex, port->debugFlags);
        }
    }
    if (macBased) {
        shellDebugShowStart("MAC Based Interface", "Options");
        for (const pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
            if (port->enabled != 0)
                optionsShow_f(pamacPortIfIndexGet(port), port->debugFlags);
        }
    }
    return dot1x || macBased ? 1 : 0;
}

void paDebugDisableAll()
{
    for (paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port))
        port->debugFlags = 0;
    for (paAttachedSuppT *attached = paAttachedSuppNext(nullptr); attached != nullptr;
         attached = paAttachedSuppNext(attached))
        attached->debugFlags = 0;
    for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port)) {
        port->debugFlags = 0;
        for (pamacSuppT *supp = pamacSuppNext(port, nullptr); supp != nullptr; supp = pamacSuppNext(port, supp))
            supp->debugFlags = 0;
    }
}
