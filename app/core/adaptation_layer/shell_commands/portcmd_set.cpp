// SET ASYN: changes a port's configuration, or the issuer's own session
// settings when it is not an asyn port. Every check is made before anything
// is touched: a refused command changes neither the record nor the line.
// The record's manager flag is never taken from the issuer's privilege;
// only SET MANAGER ASYN sets it.
#include <cstring>

#include "cmd.h"
#include "log.h"
#include "portcmd_cmd.h"
#include "shim_asyn.h"
#include "tty.h"
#include "user.h"

namespace {

constexpr uint32_t PAGE_MAX = 99;
constexpr uint32_t VIRTUAL_TTY_FIRST = 11;
constexpr uint32_t VIRTUAL_TTY_LAST = 15;
constexpr uint8_t ATTENTION_CHAR_MASK = 0xFF;
constexpr uint32_t INPUT_MODE_NORMAL = 0;
constexpr uint32_t LOGIN_INPUT_MODE_NAME = 2;

constexpr uint32_t LOG_TYPE_ASYN = 82;
constexpr uint32_t LOG_SUBTYPE_IDLE = 1;
constexpr uint32_t LOG_SEVERITY_IDLE = 3;
constexpr char LOG_SOURCE[] = "portcmd";
constexpr char LOG_IDLE_FORMAT[] = "Idle timeout for Asyn %u set to %u.";

constexpr const char *ACTION_SET = "set";
constexpr const char *ACTION_SET_PORT = "set port";

// What a session that is not an asyn port may change of its own settings.
constexpr uint64_t SESSION_ONLY = asynParamBit(ASYN_PARAM_ASYN) | asynParamBit(ASYN_PARAM_HISTORY) |
                                  asynParamBit(ASYN_PARAM_PAGE) | asynParamBit(ASYN_PARAM_PROMPT) |
                                  asynParamBit(ASYN_PARAM_TYPE);
// What may not change while the port's session is assigned to a service.
constexpr uint64_t NOT_WHILE_ASSIGNED =
    asynParamBit(ASYN_PARAM_ATTENTION) | asynParamBit(ASYN_PARAM_CDCONTROL) |
    asynParamBit(ASYN_PARAM_DATABITS) | asynParamBit(ASYN_PARAM_DTRCONTROL) |
    asynParamBit(ASYN_PARAM_ECHO) | asynParamBit(ASYN_PARAM_HISTORY) |
    asynParamBit(ASYN_PARAM_PARITY) | asynParamBit(ASYN_PARAM_STOPBITS) |
    asynParamBit(ASYN_PARAM_TYPE) | asynParamBit(ASYN_PARAM_IPADDRESS) |
    asynParamBit(ASYN_PARAM_IPXNETWORK) | asynParamBit(ASYN_PARAM_MTU) |
    asynParamBit(ASYN_PARAM_SPEED) | asynParamBit(ASYN_PARAM_ENABLE) |
    asynParamBit(ASYN_PARAM_TIMEOUT) | asynParamBit(ASYN_PARAM_IDLETIMEOUT);

void error_f(uint32_t handle, uint32_t number)
{
    asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, number);
}

// FLOW sets both directions; INFLOW and OUTFLOW then change one direction
// of it, or of the port's present flow. Equal directions give the plain code.
uint8_t flowMerge_f(const asynCmdBlockT *block, uint8_t current)
{
    const uint8_t base = asynCmdGiven(block, ASYN_PARAM_FLOW) ? block->flow : current;
    const uint8_t in = asynCmdGiven(block, ASYN_PARAM_INFLOW) ? block->inFlow : asynFlowIn(base);
    const uint8_t out =
        asynCmdGiven(block, ASYN_PARAM_OUTFLOW) ? block->outFlow : asynFlowOut(base);
    return asynFlowCombine(in, out);
}

// The record the command asks for: the port's record with every given
// parameter copied in (SERVICE and DEFAULTSERV are taken but not kept).
asynPortRecordT recordMerge_f(const asynCmdBlockT *block, const asynPortRecordT &current)
{
    asynPortRecordT record = current;
    const auto given = [block](uint32_t id) { return asynCmdGiven(block, id); };
    if (given(ASYN_PARAM_ATTENTION)) {
        if (block->attention >= ASYN_ATTENTION_CONTROL) {
            record.attentionMode = ASYN_ATTENTION_CHARACTER;
            record.attentionChar = static_cast<uint8_t>(block->attention & ATTENTION_CHAR_MASK);
        } else {
            record.attentionMode = static_cast<uint16_t>(block->attention);
            record.attentionChar = 0;
        }
    }
    if (given(ASYN_PARAM_CDCONTROL))
        record.cdControl = block->cdControl;
    if (given(ASYN_PARAM_DATABITS))
        record.dataBits = block->dataBits;
    if (given(ASYN_PARAM_DTRCONTROL))
        record.dtrControl = block->dtrControl;
    if (given(ASYN_PARAM_ECHO))
        record.echo = block->echo;
    if (given(ASYN_PARAM_FLOW) || given(ASYN_PARAM_INFLOW) || given(ASYN_PARAM_OUTFLOW))
        record.flow = flowMerge_f(block, current.flow);
    if (given(ASYN_PARAM_HISTORY))
        record.history = block->history;
    if (given(ASYN_PARAM_NAME))
        std::memcpy(record.name, block->name, sizeof record.name);
    if (given(ASYN_PARAM_PAGE))
        record.page = static_cast<uint8_t>(block->page);
    if (given(ASYN_PARAM_PARITY))
        record.parity = block->parity;
    if (given(ASYN_PARAM_PROMPT)) {
        record.promptMode = block->promptMode;
        std::memcpy(record.prompt, block->prompt, sizeof record.prompt);
    }
    if (given(ASYN_PARAM_SPEED))
        record.speed = block->speed;
    if (given(ASYN_PARAM_STOPBITS))
        record.stopBits = block->stopBits;
    if (given(ASYN_PARAM_TYPE))
        record.terminalType = block->terminalType;
    if (given(ASYN_PARAM_IPADDRESS))
        record.ipAddress = block->ipAddress;
    if (given(ASYN_PARAM_IPXNETWORK))
        record.ipxNetwork = block->ipxNetwork;
    if (given(ASYN_PARAM_SECURE))
        record.secure = block->secure;
    if (given(ASYN_PARAM_MTU))
        record.mtu = block->mtu;
    if (given(ASYN_PARAM_MAXOQLEN))
        record.txQueueLimit = block->txQueueLimit;
    if (given(ASYN_PARAM_ENABLE))
        record.enableMode = block->enableMode;
    if (given(ASYN_PARAM_TIMEOUT))
        record.enableTimeout = block->enableTimeout;
    if (given(ASYN_PARAM_IDLETIMEOUT))
        record.idleTimeout = block->idleTimeout;
    if (given(ASYN_PARAM_SHELLSERVER))
        record.shellServer = block->shellServer;
    if (given(ASYN_PARAM_LOGIN)) {
        record.echo = block->login;
        record.promptMode = block->login != 0 ? ASYN_PROMPT_DEFAULT : ASYN_PROMPT_OFF;
    }
    return record;
}

// Checks that need only the block: the page range.
bool blockChecks_f(uint32_t handle, const asynCmdBlockT *block)
{
    if (asynCmdGiven(block, ASYN_PARAM_PAGE) && block->page > PAGE_MAX) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_PAGE_RANGE, 0u, PAGE_MAX);
        return false;
    }
    return true;
}

// A session that is not an asyn port changes its own settings only.
int32_t sessionSet_f(const cmdContextT *context, const asynCmdBlockT *block)
{
    const uint32_t tty = context->handle;
    if (!asynCmdGivenOnly(block, SESSION_ONLY)) {
        asynCmdMsg(tty, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_VIRTUAL_ASYN, ACTION_SET);
        return 0;
    }
    if (!blockChecks_f(tty, block))
        return 0;
    if (asynCmdGiven(block, ASYN_PARAM_PROMPT)) {
        ttyPromptModeSet(tty, block->promptMode);
        ttyPromptTextSet(tty, block->promptMode == ASYN_PROMPT_TEXT ? block->prompt : "");
    }
    if (asynCmdGiven(block, ASYN_PARAM_TYPE))
        ttyTerminalTypeSet(tty, block->terminalType);
    if (asynCmdGiven(block, ASYN_PARAM_HISTORY))
        ttyHistoryLengthSet(tty, block->history);
    if (asynCmdGiven(block, ASYN_PARAM_PAGE))
        ttyPageLengthSet(tty, static_cast<uint8_t>(block->page));
    asynCmdMsg(tty, UTL_MSG_SEVERITY_INFO, ASYN_MSG_UPDATED);
    return 1;
}

// Steps 1-2: the port and whether the issuer may change it.
bool portCheck_f(const cmdContextT *context, const asynCmdBlockT *block, uint32_t port,
                 uint32_t *portTty)
{
    const uint32_t handle = context->handle;
    *portTty = asynCmdPortTty(port);
    if (*portTty == 0) {
        error_f(handle, ASYN_MSG_UNUSED);
        return false;
    }
    const bool own = asynCmdOwnPort(handle, port);
    if (!asynCmdPrivileged(context)) {
        if (!own) {
            asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_NOT_OWN_ASYN, ACTION_SET, port);
            return false;
        }
        if (ttySecureGet(*portTty) != 0) {
            asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_PRIVILEGE, ACTION_SET_PORT);
            return false;
        }
    }
    const bool assigned = ttyStateGet(*portTty) == ASYN_SESSION_ASSIGNED;
    if (own && assigned) {
        error_f(handle, ASYN_MSG_HOST_ASYN);
        return false;
    }
    if (assigned && (block->given & NOT_WHILE_ASSIGNED) != 0) {
        error_f(handle, ASYN_MSG_ASSIGNED);
        return false;
    }
    return true;
}

// Steps 3-5 and 10: every value is checked against the port before
// anything changes; the speed, which asks the line, comes last.
bool valueChecks_f(const cmdContextT *context, const asynCmdBlockT *block, uint32_t port,
                   const asynPortRecordT &record)
{
    const uint32_t handle = context->handle;
    if (!blockChecks_f(handle, block))
        return false;
    if (record.speed == 0 && record.attentionMode != ASYN_ATTENTION_BREAK) {
        error_f(handle, ASYN_MSG_ATTENTION_AUTO);
        return false;
    }
    if (asynCmdGiven(block, ASYN_PARAM_LOGIN) && block->login == 0 && block->portGiven != 0 &&
        context->cmdFromScript == 0 && asynCmdOwnPort(handle, port)) {
        error_f(handle, ASYN_MSG_LOGIN_OWN);
        return false;
    }
    if (asynCmdGiven(block, ASYN_PARAM_SHELLSERVER) && port == 0) {
        error_f(handle, ASYN_MSG_INVALID_ASYN);
        return false;
    }
    // Last: the line is asked whether it can run at the speed.
    if (asynCmdGiven(block, ASYN_PARAM_SPEED) && block->speed != 0 &&
        asynLineSpeedSet(port, block->speed) != ASYN_OK) {
        error_f(handle, ASYN_MSG_SPEED_UNAVAILABLE);
        return false;
    }
    return true;
}

// Step 9: the login setting reaches the port's session.
void loginApply_f(uint32_t tty, uint8_t login)
{
    if (login == 0) {
        ttyInputHandlerSet(tty, nullptr, ASYN_INPUT_MODE_LOGIN_OFF);
        ttyStateSet(tty, TTY_STATE_BUSY);
        return;
    }
    uint8_t method = 0;
    ttyLoggedInGet(tty, &method);
    if (method == 0)
        ttyInputHandlerSet(tty, userLoginInput, LOGIN_INPUT_MODE_NAME);
    else
        ttyInputHandlerSet(tty, nullptr, INPUT_MODE_NORMAL);
    ttyStateSet(tty, TTY_STATE_COMMAND);
}

int32_t portSet_f(cmdContextT *context, const asynCmdBlockT *block, uint32_t port)
{
    const uint32_t handle = context->handle;
    asynPortRecordT *record = asynPortRecordGet(port);
    uint32_t tty = 0;
    if (record == nullptr) {
        error_f(handle, ASYN_MSG_INVALID_ASYN);
        return 0;
    }
    if (!portCheck_f(context, block, port, &tty))
        return 0;
    const asynPortRecordT wanted = recordMerge_f(block, *record);
    if (!valueChecks_f(context, block, port, wanted))
        return 0;
    // Accepted: from here on the record and the line change together.
    const bool changed = wanted != *record;
    *record = wanted;
    if (asynCmdGiven(block, ASYN_PARAM_IDLETIMEOUT))
        logMessageGenerate(LOG_SOURCE, __LINE__, ASYN_MODULE_ID, LOG_TYPE_ASYN, LOG_SUBTYPE_IDLE,
                           LOG_SEVERITY_IDLE, "", handle, 0, LOG_IDLE_FORMAT, port,
                           record->idleTimeout);
    if (changed)
        asynPortApply(record, port, false, false, context->cmdFromScript != 0);
    if (asynCmdGiven(block, ASYN_PARAM_LOGIN))
        loginApply_f(tty, block->login);
    if (asynCmdGiven(block, ASYN_PARAM_SHELLSERVER)) {
        if (record->shellServer != 0)
            asynLineSessionEnable(port);
        else
            asynLineSessionClear(port);
    }
    if (changed)
        asynCmdMsg(handle, UTL_MSG_SEVERITY_INFO, ASYN_MSG_UPDATED);
    return 1;
}

int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const asynCmdBlockT *block = asynCmdBlockGet(context);
    const uint32_t handle = context->handle;
    if (asynCmdGivenOnly(block, asynParamBit(ASYN_PARAM_ASYN))) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_COMMON_MISSING);
        return 0;
    }
    if (block->portGiven != 0) {
        if (block->port >= asynPortCountGet()) {
            error_f(handle, ASYN_MSG_INVALID_ASYN);
            return 0;
        }
        return portSet_f(context, block, block->port);
    }
    if (handle >= VIRTUAL_TTY_FIRST && handle <= VIRTUAL_TTY_LAST) {
        asynCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, ASYN_MSG_VIRTUAL_ASYN, ACTION_SET);
        return 0;
    }
    uint32_t port = 0;
    if (asynCmdIssuerPort(handle, &port))
        return portSet_f(context, block, port);
    return sessionSet_f(context, block);
}

}  // namespace

const utlCmdRecordT asynSetRecord_g{"SET ASYN",   asynSetParams_g, asynCmdBegin,
                                    asynCmdStore, execute_f,       nullptr};
