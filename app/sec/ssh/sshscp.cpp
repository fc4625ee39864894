// SCP's module-wide data: start-up, the service and PRESERVEMTIME flags,
// the error table, the transfer records and their status, and its log.
#include <array>
#include <cstdarg>

#include "log.h"
#include "sshscpint.h"

sshScpModuleT sshScp_g;

namespace {

constexpr char LOG_SOURCE_f[] = "sshscp";

// One table for logs, disconnect reasons and the loader's reports.
constexpr std::array<const char *, SCP_ERR_COUNT> errorTexts_f = {
    "",
    "Client error",
    "Internal error",
    "Invalid command or option",
    "Filename is invalid",
    "Permission denied",
    "File does not exist",
    "File is not uploadable",
    "File already exists",
    "File type is not allowed",
    "SYSR is busy, try later",
    "Aborted by user",
    "File load failed",
    "File open failed",
    "File read failed",
    "File write failed",
    "Data send failed",
    "Damaged file loaded",
    "Invalid S-record",
    "File not intended for this model",
    "File contains binary data",
    "Insufficient space to store file",
    "Flash is currently busy",
};

constexpr std::array<const char *, SCP_STATE_WAITCLOSED + 1> stateNames_f = {
    "Closed", "Init", "Open", "Ready", "Control", "TxData", "RxData", "WaitClosed",
};

}  // namespace

void sshScpInitialise()
{
    sshScp_g.service = 0;
    sshScp_g.preserve = 1;
    sshScp_g.counters = {};
    sshScp_g.reason[0] = '\0';
    utlFreeListCreate(&sshScp_g.records, sizeof(scpInfoT));
}

uint32_t sshScpServiceSet(uint32_t on)
{
    const uint32_t value = on != 0 ? 1 : 0;
    if (value == sshScp_g.service)
        return value;
    sshScp_g.service = value;
    if (value != 0)
        sshScpLog(SCP_LOG_ENBLD, SCP_LOG_SEVERITY_SERVICE, "SCP service has been enabled");
    else
        sshScpLog(SCP_LOG_DSBLD, SCP_LOG_SEVERITY_SERVICE, "SCP service has been disabled.");
    return value;
}

uint32_t sshScpServiceGet() { return sshScp_g.service; }

void sshScpPreserveSet(uint32_t on) { sshScp_g.preserve = on != 0 ? 1 : 0; }

uint32_t sshScpPreserveGet() { return sshScp_g.preserve; }

sshScpCountersT *sshScpCountersGet() { return &sshScp_g.counters; }

const char *sshScpErrorText(uint32_t error)
{
    return error < SCP_ERR_COUNT ? errorTexts_f[error] : "";
}

const char *sshScpStateName(uint32_t state)
{
    return state < stateNames_f.size() ? stateNames_f[state] : "Unknown";
}

scpInfoT *sshScpRecordTake(sshSessionT *session)
{
    auto *scp = static_cast<scpInfoT *>(utlFreeListGetZeroed(&sshScp_g.records));
    scp->session = session;
    session->scp = scp;
    session->serviceMode = SSH_MODE_SCP;
    sshDebugPrint(SSH_DEBUG_SCP, "SCP open session(id=%u)\r\n", session->number);
    return scp;
}

void sshScpRecordGive(scpInfoT *scp)
{
    if (scp->session != nullptr && scp->session->scp == scp)
        scp->session->scp = nullptr;
    utlFreeListPut(&sshScp_g.records, scp);
}

void sshScpStateSet(scpInfoT *scp, uint32_t state)
{
    sshDebugPrint(SSH_DEBUG_SCP, "SCP updating status (id=%u): state(%u->%u)\r\n", scp->session->number,
                  scp->state, state);
    scp->state = state;
}

void sshScpLog(uint32_t subtype, uint32_t severity, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logMessageGenerateV(LOG_SOURCE_f, __LINE__, SSH_MODULE_ID, SCP_LOG_TYPE, subtype, severity, nullptr, 0, 0,
                        format, arguments);
    va_end(arguments);
}
