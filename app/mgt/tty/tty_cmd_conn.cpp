// SHOW SESSIONS, CONNECT, DISCONNECT and RECONNECT: the five service
// connections of the own session, and connecting to an asynchronous port.
#include "cmd.h"
#include "shim_asyn.h"
#include "tty_cmd.h"
#include "tty_connect.h"
#include "tty_int.h"
#include "utlstr.h"
#include "utlval.h"

namespace {

const char *const textShowSessionsUsage_f = "\r\nInfo. SHOW SESSIONS";
constexpr const char *textDisconnectUsage_f = "\r\nInfo. DISCONNECT session {1 .. 5 }";
constexpr const char *textReconnectUsage_f = "\r\nInfo. RECONNECT session {1 .. 5 }";

constexpr uint8_t EXACT = 1;
constexpr char PORT_KEYWORD[] = "\002PORT";
constexpr uint32_t SERVICE_NAME_MAX = TTY_TEXT_MAX;
// How much of a bad service name its message shows.
constexpr uint32_t SHOWN_NAME_MAX = 64;

const char *descriptionGet_f(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->description : "";
}

// The messages of one of the session-number commands.
struct sessionCommandT {
    uint32_t badCommand;
    uint32_t notConnected;
    const char *usage;
};
constexpr sessionCommandT DISCONNECT_f{TTY_MSG_BAD_DISCONNECT, TTY_MSG_DISCONNECT_IDLE, textDisconnectUsage_f};
constexpr sessionCommandT RECONNECT_f{TTY_MSG_BAD_RECONNECT, TTY_MSG_RECONNECT_IDLE, textReconnectUsage_f};

// Reads the session number (1 to 5) of the line and finds its slot in use:
// the session, with *slot its index; nullptr after the error message.
ttySessionT *sessionSlotRead_f(cmdContextT *context, const sessionCommandT &command, uint32_t *slot)
{
    const uint32_t handle = context->handle;
    utlCmdItemT item{};
    if (utlCmdTokenGet(context, &item) == 0) {
        ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, command.badCommand, command.usage);
        return nullptr;
    }
    uint32_t number = 0;
    if (item.value.length != 0 || utlCmdNumberGet(&item.par, &number) == 0 || number < 1 ||
        number > TTY_CONNECTION_SLOTS) {
        ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_BAD_SESSION, command.usage);
        return nullptr;
    }
    ttySessionT *session = ttySessionFind(handle);
    if (session == nullptr || session->connections[number - 1].peerModule == 0) {
        ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, command.notConnected, number);
        return nullptr;
    }
    *slot = number - 1;
    return session;
}

// A service name: a letter, then letters and digits, at most 15 in all.
bool serviceNameValid_f(const utlTokenT *word)
{
    if (word->length == 0 || word->length > SERVICE_NAME_MAX)
        return false;
    for (uint32_t i = 0; i < word->length; ++i) {
        const char c = word->strPt[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

void portConnect_f(cmdContextT *context, const utlTokenT *value)
{
    const uint32_t handle = context->handle;
    uint32_t port = 0;
    if (utlCmdNumberGet(value, &port) == 0 || port >= asynPortCountGet()) {
        ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_BAD_PORT);
        return;
    }
    const uint32_t portTty = ttyFindByAsynPort(port);
    // A session cannot be its own service.
    if (ttyAsynPortBusy(port) != 0 || portTty == handle) {
        ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_PORT_BUSY, port);
        return;
    }
    ttyCommandBusySet(handle, 1);
    ttyCmdMsg(handle, UTL_MSG_SEVERITY_INFO, TTY_MSG_PORT_ASSIGNED, descriptionGet_f(handle),
              descriptionGet_f(portTty));
    utlPrintFlush();
    ttyConnect(handle, portTty);
    ttyCommandBusySet(handle, 0);
}

void serviceConnect_f(cmdContextT *context, const utlTokenT *word)
{
    const uint32_t handle = context->handle;
    if (!serviceNameValid_f(word)) {
        char shown[SHOWN_NAME_MAX + 1];
        const uint32_t length = utlCmdTokenCopy(word, SHOWN_NAME_MAX, shown);
        ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_BAD_SERVICE, shown, length);
        return;
    }
    // No named services exist: a free slot only changes the answer.
    const ttySessionT *session = ttySessionFind(handle);
    bool slotFree = session == nullptr;
    if (session != nullptr) {
        for (const ttyConnectionT &slot : session->connections)
            slotFree = slotFree || slot.peerModule == 0;
    }
    ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, slotFree ? TTY_MSG_SERVICE_NOT_FOUND : TTY_MSG_NO_FREE_SESSION);
}

}  // namespace

int32_t ttyCmdSessionsShow(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t handle = context->handle;
    utlCmdItemT item{};
    if (utlCmdTokenGet(context, &item) != 0) {
        ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_BAD_SHOW_SESSIONS, textShowSessionsUsage_f);
        return 0;
    }
    const ttySessionT *session = ttySessionFind(handle);
    utlPrint(handle, "\r\nSession information for %s\r\n\r\n", descriptionGet_f(handle));
    for (uint32_t slot = 0; slot < TTY_CONNECTION_SLOTS; ++slot) {
        if (session != nullptr && session->connections[slot].peerModule != 0)
            utlPrint(handle, "session %u connected to %s\r\n", slot + 1,
                     descriptionGet_f(session->connections[slot].peerTty));
        else
            utlPrint(handle, "session %u not connected\r\n", slot + 1);
    }
    utlPrintString(handle, "\r\n");
    return 1;
}

int32_t ttyCmdDisconnect(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t handle = context->handle;
    uint32_t slot = 0;
    const ttySessionT *session = sessionSlotRead_f(context, DISCONNECT_f, &slot);
    if (session == nullptr)
        return 0;
    const uint32_t peerTty = session->connections[slot].peerTty;
    ttyDisconnect(handle, peerTty);
    ttyCmdMsg(handle, UTL_MSG_SEVERITY_INFO, TTY_MSG_DISCONNECTED, slot + 1, descriptionGet_f(peerTty));
    utlPrintFlush();
    // The peer's owner closes it; the peer may be gone afterwards.
    const ttySessionT *peer = ttySessionFind(peerTty);
    if (peer != nullptr && peer->closeFn != nullptr)
        peer->closeFn(peer->ownerContext);
    return 1;
}

int32_t ttyCmdReconnect(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t handle = context->handle;
    uint32_t slot = 0;
    ttySessionT *session = sessionSlotRead_f(context, RECONNECT_f, &slot);
    if (session == nullptr)
        return 0;
    const uint32_t peerTty = session->connections[slot].peerTty;
    session->commandBusy = 1;
    ttyCmdMsg(handle, UTL_MSG_SEVERITY_INFO, TTY_MSG_RECONNECTED, slot + 1, descriptionGet_f(peerTty));
    utlPrintString(handle, "\r\n\r\n");
    utlPrintFlush();
    // The flush may have ended either session.
    session = ttySessionFind(handle);
    if (session == nullptr)
        return 0;
    session->commandBusy = 0;
    ttySessionT *peer = ttySessionFind(peerTty);
    if (peer == nullptr)
        return 0;
    session->connected = 1;
    session->currentSlot = static_cast<uint8_t>(slot);
    peer->inputFlowState = 1;
    if (peer->resumeInputFn != nullptr)
        peer->resumeInputFn(peer->ownerContext);
    else
        ttyInputResume(peerTty);
    return 1;
}

int32_t ttyCmdConnect(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    utlCmdItemT item{};
    if (utlCmdTokenGet(context, &item) == 0) {
        ttyCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_NO_SERVICE);
        return 0;
    }
    if (ttyCmdManager(context) && item.value.length != 0 && utlCmdTokenMatches(&item.par, PORT_KEYWORD, EXACT)) {
        portConnect_f(context, &item.value);
        return 1;
    }
    serviceConnect_f(context, &item.par);
    return 1;
}
