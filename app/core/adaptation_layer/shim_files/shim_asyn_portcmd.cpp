// The Asyn module's start-up: every port gets its terminal session, owned
// by the terminal server, with the port's default settings (login
// required, echo, VT100, history 20, page 22, attention by break, the
// port's name as description), and is attached for it.
#include <cstdio>

#include "shim_asyn.h"
#include "tty.h"

namespace {

constexpr uint32_t OWNER_TERMINAL_SERVER = 25;
constexpr uint8_t SESSION_STATE_COMMAND = 1;
constexpr uint8_t ATTACH_MODE = 1;

// A port's default settings.
struct asynPortDefaultsT {
    uint32_t secure;
    uint32_t echo;
    uint8_t terminalType;
    uint8_t historyLength;
    uint8_t pageLength;
    uint8_t attentionMode;
    uint8_t attentionChar;
};
constexpr uint8_t TERMINAL_VT100 = 1;
constexpr uint8_t ATTENTION_BREAK = 1;
constexpr asynPortDefaultsT PORT_DEFAULTS = {1, 1, TERMINAL_VT100, 20, 22, ATTENTION_BREAK, 0};
constexpr char PORT_NAME_FORMAT[] = "Asyn %u";

// The session's routines take the port number; the owner routines of a
// session answer nothing.
void inputStop_f(uint32_t port) { asynLineInputStop(port); }
void inputResume_f(uint32_t port) { asynLineFlowControlSet(port); }

void defaultsApply_f(uint32_t tty, uint32_t port)
{
    const asynPortDefaultsT &defaults = PORT_DEFAULTS;
    uint8_t attentionChar = 0;
    ttyAttentionGet(tty, nullptr, &attentionChar);
    ttyEchoSet(tty, defaults.echo);
    ttyTerminalTypeSet(tty, defaults.terminalType);
    ttyHistoryLengthSet(tty, defaults.historyLength);
    ttyPageLengthSet(tty, defaults.pageLength);
    ttyAttentionSet(tty, defaults.attentionMode, attentionChar);
    char name[16];
    std::snprintf(name, sizeof(name), PORT_NAME_FORMAT, port);
    ttyDescriptionSet(tty, name);
    ttySecureSet(tty, defaults.secure);
}

uint32_t portSessionStart_f(uint32_t port)
{
    ttySessionParamsT session{};
    session.state = SESSION_STATE_COMMAND;
    session.ownerModule = OWNER_TERMINAL_SERVER;
    session.kind = TTY_KIND_ASYN;
    session.ownerContext = port;
    session.writeFn = asynLineTransmit;
    session.stopInputFn = inputStop_f;
    session.resumeInputFn = inputResume_f;
    session.closeFn = asynLineSessionRelease;
    const uint32_t tty = ttyAttach(&session);
    if (tty == 0)
        return ASYN_ATTACH_REFUSED;
    defaultsApply_f(tty, port);
    asynAttachParamsT attach{};
    attach.owner = OWNER_TERMINAL_SERVER;
    attach.context = tty;
    attach.event2 = 1;
    attach.event1 = 1;
    attach.event4 = 1;
    attach.mode = ATTACH_MODE;
    attach.receive = ttyReceive;
    attach.event = ttyAsynLineEvent;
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
