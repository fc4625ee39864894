// Applying a port's configuration record: its terminal session (made anew
// and the port attached for it, or the existing one), the session's
// settings, and the line, which is reprogrammed only when what it reads
// back differs from the record.
//
// Applying never changes the session's privilege: that comes from the
// user's login, or from the manager flag (asynPortManagerFlagSet), whose
// new sessions are logged in as the manager here.
#include "portcmd_int.h"
#include "shim_asyn.h"
#include "shim_board_info.h"
#include "tty.h"

namespace {

constexpr uint8_t STATE_COMMAND = 1;
constexpr uint8_t STATE_BUSY = 3;
// The board whose second port keeps the service's own name.
constexpr uint16_t BOARD_TYPE_NAMED_PORT = 0x35;
constexpr uint32_t NAMED_PORT = 1;

// Owners whose sessions carry data rather than a terminal shell.
bool ownerData_f(uint32_t owner)
{
    return owner == ASYN_OWNER_STREAM || owner == ASYN_OWNER_LPD;
}

void inputStop_f(uint32_t port) { asynLineFlowControlClear(port); }
void inputResume_f(uint32_t port) { asynLineFlowControlSet(port); }

// Makes (or takes again) the port's session for the record's owner and
// attaches the port for it: the TTY, or 0.
uint32_t sessionStart_f(const asynPortRecordT *record, uint32_t port, uint32_t *result)
{
    ttySessionParamsT session{};
    const uint32_t owner = record->owner;
    if (owner == ASYN_OWNER_STREAM || owner == ASYN_OWNER_PERM || owner == ASYN_OWNER_LPD) {
        session.state = STATE_BUSY;
        session.ownerModule = owner;
    } else {
        session.state = STATE_COMMAND;
        session.ownerModule =
            owner == ASYN_OWNER_CALL_CONTROL ? ASYN_OWNER_CALL_CONTROL : ASYN_OWNER_TERMINAL_SERVER;
    }
    session.kind = TTY_KIND_ASYN;
    session.ownerContext = port;
    session.writeFn = asynLineTransmit;
    session.stopInputFn = inputStop_f;
    session.resumeInputFn = inputResume_f;
    session.closeFn = asynLineSessionRelease;
    const uint32_t tty = ttyAttach(&session);
    if (tty == 0) {
        *result = ASYN_ATTACH_REFUSED;
        return 0;
    }
    if (record->manager != 0)
        asynManagerLogin(tty);
    asynAttachParamsT attach{};
    attach.owner = owner;
    attach.context = tty;
    const uint8_t events = ownerData_f(owner) ? 0 : 1;
    attach.event2 = events;
    attach.event1 = events;
    attach.event4 = events;
    attach.mode = static_cast<uint8_t>(record->attachMode);
    attach.receive = ttyReceive;
    attach.event = ttyAsynLineEvent;
    *result = asynLineAttach(port, &attach) == ASYN_OK ? ASYN_OK : ASYN_ATTACH_REFUSED;
    return tty;
}

// The session's prompt and secure mode. A new session is always put in
// the record's secure mode, which also gives it its first prompt mode.
void promptAndSecureApply_f(const asynPortRecordT *record, uint32_t tty, bool newSession,
                            bool startUp)
{
    ttySavedPromptModeSet(tty, record->promptMode);
    uint8_t current = 0;
    ttyPromptGet(tty, &current, nullptr);
    if (startUp || current != TTY_PROMPT_LOGIN)
        ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttyPromptTextSet(tty, record->promptMode == ASYN_PROMPT_TEXT ? record->prompt : "");
    if (newSession || ttySecureGet(tty) != record->secure)
        ttySecureSet(tty, record->secure);
}

void sessionSettingsApply_f(const asynPortRecordT *record, uint32_t tty, bool startUp)
{
    ttyEchoSet(tty, record->echo);
    ttyTerminalTypeSet(tty, record->terminalType);
    ttyHistoryLengthSet(tty, record->history);
    ttyPageLengthSet(tty, record->page);
    ttyServiceNameSet(tty, record->service);
    ttyDefaultServiceSet(tty, record->defaultService);
    ttyAddressSet(tty, record->ipAddress, record->mtu);
    ttyIpxNetworkSet(tty, record->ipxNetwork);
    // Without a control character of its own the session keeps the one it
    // has, so that a later ATTENTION by character finds it.
    uint8_t character = 0;
    ttyAttentionGet(tty, nullptr, &character);
    if (record->attentionMode == ASYN_ATTENTION_CHARACTER)
        character = record->attentionChar;
    ttyAttentionSet(tty, static_cast<uint8_t>(record->attentionMode), character);
    if (!startUp) {
        // The session's idle timeout of 0 is off, as the record's all-ones is.
        const uint32_t idle = record->idleTimeout;
        ttyIdleTimeoutSet(tty, idle == ASYN_IDLE_TIMEOUT_OFF ? 0 : idle);
    }
}

void portSettingsApply_f(const asynPortRecordT *record, uint32_t tty, uint32_t port)
{
    ttyDescriptionSet(tty, record->service[0] != '\0' ? record->service : record->name);
    asynLineTxQueueLimitSet(port, record->txQueueLimit);
    if (boardTypeCodeGet(0) != BOARD_TYPE_NAMED_PORT || port != NAMED_PORT)
        asynLineNameSet(port, record->name);
    asynLineEnableModeSet(port, static_cast<uint8_t>(record->enableMode));
    asynLineEnableTimeoutSet(port, record->enableTimeout);
}

// TRUE when the line reads back every setting of the record.
bool lineMatches_f(const asynPortRecordT *record, uint32_t port)
{
    uint8_t speed = 0, dtr = 0, cd = 0, parity = 0, dataBits = 0, stop = 0, in = 0, out = 0;
    if (asynLineSpeedGet(port, &speed) != ASYN_OK ||
        asynLineDtrCdModesGet(port, &dtr, &cd) != ASYN_OK ||
        asynLineFormatGet(port, &parity, &dataBits, &stop) != ASYN_OK ||
        asynLineFlowModesGet(port, &in, &out) != ASYN_OK)
        return false;
    return speed == record->speed && dtr == record->dtrControl && cd == record->cdControl &&
           parity == record->parity && dataBits == record->dataBits && stop == record->stopBits &&
           in == asynFlowIn(record->flow) && out == asynFlowOut(record->flow);
}

// The line held down while it takes the record's settings.
void lineReprogram_f(const asynPortRecordT *record, uint32_t tty, uint32_t port)
{
    asynLineEnableStateSet(port, ASYN_DOWN_DISABLED);
    asynLineAutobaudSet(port, record->speed == 0 ? ASYN_AUTOBAUD_ENABLED : ASYN_AUTOBAUD_DISABLED);
    asynLineSpeedConfigure(port, record->speed);
    asynLineDtrCdModesSet(port, record->dtrControl, record->cdControl);
    asynLineFormatSet(port, record->parity, record->dataBits, record->stopBits);
    asynLineFlowModesSet(port, asynFlowIn(record->flow), asynFlowOut(record->flow));
    asynLineEnableStateSet(port, record->enabled);
    if (record->enabled == ASYN_ENABLED)
        asynLineFlowControlSet(port);
    ttyPromptTimerStop(tty);
}

void promptShow_f(const asynPortRecordT *record, uint32_t tty, bool startUp, bool startPromptTimer)
{
    if (record->speed == 0 || record->owner != ASYN_OWNER_TERMINAL_SERVER ||
        record->attachMode > 1 || record->service[0] != '\0')
        return;
    if (startPromptTimer || startUp)
        ttyPromptTimerStart(tty);
    else
        ttyPromptPrint(tty);
}

}  // namespace

uint32_t asynPortApplyResult(asynPortRecordT *record, uint32_t port, bool newSession, bool startUp,
                             bool startPromptTimer)
{
    if (record == nullptr || asynPortRecordGet(port) != record)
        return ASYN_BAD_PORT;
    asynLineLastChangeStamp(port);
    uint32_t result = ASYN_OK;
    uint32_t tty = 0;
    if (newSession) {
        tty = sessionStart_f(record, port, &result);
        if (tty == 0)
            return result;
    } else {
        tty = ttyFindByAsynPort(port);
        if (tty == 0)
            return ASYN_NOT_ATTACHED;
    }
    if (!ownerData_f(record->owner))
        promptAndSecureApply_f(record, tty, newSession, startUp);
    sessionSettingsApply_f(record, tty, startUp);
    portSettingsApply_f(record, tty, port);
    if (!newSession && lineMatches_f(record, port))
        return result;
    lineReprogram_f(record, tty, port);
    promptShow_f(record, tty, startUp, startPromptTimer);
    return result;
}

void asynPortApply(asynPortRecordT *record, uint32_t port, bool newSession, bool startUp,
                   bool startPromptTimer)
{
    asynPortApplyResult(record, port, newSession, startUp, startPromptTimer);
}
