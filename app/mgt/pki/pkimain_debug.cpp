// PKI debugging: the DEBUG keywords of ENABLE and DISABLE PKI, switching
// types on and off, and the module's part of SHOW DEBUG.
#include "pki.h"
#include "shell_cmd_debug.h"

namespace {

constexpr uint8_t EXACT_f = 1;

struct debugTypeT {
    uint32_t bit;
    const char *showName;
};
// In bit order, as SHOW DEBUG lists them.
constexpr debugTypeT TYPES_f[] = {
    {PKI_DEBUG_OPPKT, "OPPKT"},           {PKI_DEBUG_MPPKT, "MPPKT"},
    {PKI_DEBUG_CMDTRACE, "CMD_TRACE"},    {PKI_DEBUG_MPSTATE, "MP_STATE"},
    {PKI_DEBUG_MPTRACE, "MP_TRACE"},      {PKI_DEBUG_CRTVUTRACE, "CRTVU_TRACE"},
    {PKI_DEBUG_CRTVUSTATE, "CRTVU_STATE"}, {PKI_DEBUG_CRTVGTRACE, "CRTVG_TRACE"},
    {PKI_DEBUG_CRTVGSTATE, "CRTVG_STATE"}, {PKI_DEBUG_CERTTRACE, "CERT_TRACE"},
    {PKI_DEBUG_CRTRUTRACE, "CRTRU_TRACE"}, {PKI_DEBUG_OPLDAPTRACE, "OPLDP_TRACE"},
    {PKI_DEBUG_OPHTTPTRACE, "OPHTP_TRACE"}, {PKI_DEBUG_CRTDBTRACE, "CRTDB_TRACE"},
    {PKI_DEBUG_CRLTRACE, "CRLI_TRACE"},   {PKI_DEBUG_CRLSTATE, "CRLI_STATE"},
    {PKI_DEBUG_CRLRUTRACE, "CRLRU_TRACE"},
};

}  // namespace

// The count byte is the number of leading characters that must be typed.
const utlKeywordT pkiDebugKeywords_g[] = {
    {"\002ALL", EXACT_f, 0, PKI_DEBUG_ALL},
    {"\002TRACE", EXACT_f, 0, PKI_DEBUG_TRACE},
    {"\002STATE", EXACT_f, 0, PKI_DEBUG_STATE},
    {"\003MPPACKET", EXACT_f, 0, PKI_DEBUG_MPPKT},
    {"\003MPPKT", EXACT_f, 0, PKI_DEBUG_MPPKT},
    {"\003MPSTATE", EXACT_f, 0, PKI_DEBUG_MPSTATE},
    {"\003MPTRACE", EXACT_f, 0, PKI_DEBUG_MPTRACE},
    {"\003OPPACKET", EXACT_f, 0, PKI_DEBUG_OPPKT},
    {"\003OPPKT", EXACT_f, 0, PKI_DEBUG_OPPKT},
    {"\003OPLDAPTRACE", EXACT_f, 0, PKI_DEBUG_OPLDAPTRACE},
    {"\003OPHTTPTRACE", EXACT_f, 0, PKI_DEBUG_OPHTTPTRACE},
    {"\005CERTTRACE", EXACT_f, 0, PKI_DEBUG_CERTTRACE},
    {"\004CMDTRACE", EXACT_f, 0, PKI_DEBUG_CMDTRACE},
    {"\006CRTDBTRACE", EXACT_f, 0, PKI_DEBUG_CRTDBTRACE},
    {"\006CRTVGSTATE", EXACT_f, 0, PKI_DEBUG_CRTVGSTATE},
    {"\006CRTVGTRACE", EXACT_f, 0, PKI_DEBUG_CRTVGTRACE},
    {"\006CRTVUSTATE", EXACT_f, 0, PKI_DEBUG_CRTVUSTATE},
    {"\006CRTVUTRACE", EXACT_f, 0, PKI_DEBUG_CRTVUTRACE},
    {"\006CRTRUTRACE", EXACT_f, 0, PKI_DEBUG_CRTRUTRACE},
    {"\004CRLTRACE", EXACT_f, 0, PKI_DEBUG_CRLTRACE},
    {"\004CRLSTATE", EXACT_f, 0, PKI_DEBUG_CRLSTATE},
    {"\004CRLRUTRACE", EXACT_f, 0, PKI_DEBUG_CRLRUTRACE},
    {"\003PACKET", EXACT_f, 0, PKI_DEBUG_PACKET},
    {"\003PKT", EXACT_f, 0, PKI_DEBUG_PACKET},
    {nullptr, 0, 0, 0},
};

uint32_t pkiCmdActionEnableDebug(uint32_t handle, uint32_t mask)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionEnableDebug called\r\n  %u\r\n", mask);
    pkiGlobalParams_g.debugMask |= mask;
    pkiGlobalParams_g.debugDevice = handle;
    return 1;
}

uint32_t pkiCmdActionDisableDebug(uint32_t, uint32_t mask)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionDisableDebug called\r\n  %u\r\n", mask);
    pkiGlobalParams_g.debugMask &= ~mask;
    return 1;
}

uint32_t pkiDebugShow(uint32_t)
{
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    for (const debugTypeT &type : TYPES_f)
        shellDebugShowItem(type.showName, "ON", pkiDebugOn(type.bit) ? 1 : 0);
    return 0;
}

void pkiDebugRegister() { shellDebugModuleRegister(PKI_MODULE_ID, nullptr, pkiDebugShow, "DIS PKI DEB=ALL"); }
