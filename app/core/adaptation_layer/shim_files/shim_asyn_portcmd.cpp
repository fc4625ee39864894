// The Asyn module's start-up: every port gets its terminal session, owned
// by the terminal server, and is attached for it. Nothing claims a login
// yet, so the sessions work as manager at the command prompt.
#include "shim_asyn.h"
#include "tty.h"

namespace {

constexpr uint32_t OWNER_TERMINAL_SERVER = 25;
constexpr uint8_t SESSION_STATE_COMMAND = 1;
constexpr uint16_t PRIVILEGE_MANAGER = 1;
constexpr uint32_t LOGIN_NOT_REQUIRED = 0;
constexpr uint8_t ATTACH_MODE = 1;

uint32_t portSessionStart_f(uint32_t port)
{
    ttySessionParamsT session{};
    session.state = SESSION_STATE_COMMAND;
    session.ownerModule = OWNER_TERMINAL_SERVER;
    session.kind = TTY_KIND_ASYN;
    session.ownerContext = port;
    session.writeFn = asynLineTransmit;
    const uint32_t tty = ttyAttach(&session);
    if (tty == 0)
        return ASYN_ATTACH_REFUSED;
    ttySecureSet(tty, LOGIN_NOT_REQUIRED);
    ttyPrivilegeSet(tty, PRIVILEGE_MANAGER);
    asynAttachParamsT attach{};
    attach.owner = OWNER_TERMINAL_SERVER;
    attach.context = tty;
    attach.event2 = 1;
    attach.event1 = 1;
    attach.event4 = 1;
    attach.mode = ATTACH_MODE;
    attach.receive = ttyReceive;
    // The first prompt follows the start-up's completion line.
    return asynLineAttach(port, &attach);
}

}  // namespace

uint32_t asynPortModuleInitialise()
{
    uint32_t result = ASYN_OK;
    for (uint32_t port = 0; port < ASYN_PORT_COUNT; ++port) {
        const uint32_t started = portSessionStart_f(port);
        if (result == ASYN_OK)
            result = started;
    }
    return result;
}
