// The VRRP module's own numbered messages (256 to 274, printed under
// module 88) with their severities, the printing of the module's and the
// common messages, and the checks several handlers share.
#include <array>
#include <cstdarg>

#include "trgmodtrg.h"
#include "vrrpcmd.h"

namespace {

struct textT {
    uint32_t severity;
    const char *text;
};

constexpr uint32_t I_f = UTL_MSG_SEVERITY_INFO;
constexpr uint32_t W_f = UTL_MSG_SEVERITY_WARNING;
constexpr uint32_t E_f = UTL_MSG_SEVERITY_ERROR;

constexpr std::array<textT, 19> own_f{{
    /* 256 */ {I_f, "No virtual routers found"},
    /* 257 */ {E_f, "IP address not added"},
    /* 258 */ {E_f, "IP address not found"},
    /* 259 */ {E_f, "Unacceptable IP address %I"},
    /* 260 */ {E_f, "Changing priority of preferred master router not permitted"},
    /* 261 */ {W_f, "VRRP has already been enabled"},
    /* 262 */ {W_f, "VRRP has already been disabled"},
    /* 263 */ {E_f, nullptr},
    /* 264 */ {W_f, "The VRRP module is not enabled"},
    /* 265 */ {E_f, "Cannot enable a VR while VRRP is disabled"},
    /* 266 */ {E_f, nullptr},
    /* 267 */ {E_f, "Interface is already monitored by VR %u"},
    /* 268 */ {W_f, "Interface does not exist in VR %u"},
    /* 269 */ {W_f, "Maximum number of interfaces, %u, has been reached cannot add"},
    /* 270 */ {W_f, "VR %u is already enabled"},
    /* 271 */ {W_f, "VR %u is already disabled"},
    /* 272 */ {W_f, "Port monitor is already on"},
    /* 273 */ {W_f, "Port monitor is already off"},
    /* 274 */ {W_f, "IP address adoption breaks RFC compliance. Note warnings in documentation"},
}};
static_assert(own_f.size() == VRRP_MSG_ADOPTION - UTL_MSG_MODULE_BASE + 1);

constexpr std::array<const char *, own_f.size()> texts_f = [] {
    std::array<const char *, own_f.size()> texts{};
    for (size_t k = 0; k < own_f.size(); ++k)
        texts[k] = own_f[k].text;
    return texts;
}();

// The module's messages by their table; the common ones the commands print
// are errors, except "Operation successful".
uint32_t severity_f(uint32_t number)
{
    if (number >= UTL_MSG_MODULE_BASE && number - UTL_MSG_MODULE_BASE < own_f.size())
        return own_f[number - UTL_MSG_MODULE_BASE].severity;
    return number == VRRP_CMSG_SUCCESS ? I_f : E_f;
}

void messageV_f(utlPrintHandleT out, uint32_t severity, uint32_t number, va_list arguments)
{
    utlMsgPrintV(out, utlMsgCodeMake(severity, VRRP_MODULE_ID, number), arguments);
}

}  // namespace

// The command records hang from the verb tables; what is left to install
// is the message table and the trigger commands.
void vrrpCmdInstall()
{
    utlMsgModuleTableSet(VRRP_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
    trgModuleRegister(TRG_OWNER_VRRP, vrrpTrgCreateTable_g, vrrpTrgSetTable_g, vrrpTriggerHandler);
}

void vrrpCmdMessageTo(utlPrintHandleT out, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    messageV_f(out, severity_f(number), number, arguments);
    va_end(arguments);
}

void vrrpCmdMessage(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    messageV_f(context->handle, severity_f(number), number, arguments);
    va_end(arguments);
}

void vrrpCmdValueRequired(const cmdContextT *context, uint32_t severity, const char *what)
{
    utlMsgPrint(context->handle, utlMsgCodeMake(severity, VRRP_MODULE_ID, VRRP_CMSG_VALUE_REQUIRED), what);
}

int32_t vrrpCmdDone(const cmdContextT *context)
{
    vrrpCmdMessage(context, VRRP_CMSG_SUCCESS);
    return 1;
}

vrrpVrT *vrrpCmdRouter(const cmdContextT *context, const vrrpParamBlockT *params)
{
    if (!vrrpCmdValued(params, VRRP_P_VRRP)) {
        vrrpCmdMessage(context, VRRP_CMSG_REQUIRED, VRRP_TEXT_VRRP);
        return nullptr;
    }
    vrrpVrT *vr = vrrpVrGet(static_cast<uint32_t>(params->vrid));
    if (vr == nullptr)
        vrrpCmdMessage(context, VRRP_CMSG_NOT_FOUND, VRRP_TEXT_SPECIFIED);
    return vr;
}

bool vrrpCmdAuthenticationCheck(const cmdContextT *context, const vrrpParamBlockT *params)
{
    const bool typeGiven = vrrpCmdGiven(params, VRRP_P_AUTHENTICATION);
    const bool passwordGiven = vrrpCmdGiven(params, VRRP_P_PASSWORD);
    if (!typeGiven) {
        if (passwordGiven)
            vrrpCmdMessage(context, VRRP_CMSG_REQUIRED, "AUTHENTICATION");
        return !passwordGiven;
    }
    if (params->authType == VRRP_AUTH_NONE)
        return true;
    if (!passwordGiven) {
        vrrpCmdMessage(context, VRRP_CMSG_REQUIRED, "PASSWORD");
        return false;
    }
    const uint32_t limit = params->authType == VRRP_AUTH_PLAINTEXT ? VRRP_PLAINTEXT_MAX : VRRP_PASSWORD_MAX;
    if (params->passwordLength <= limit)
        return true;
    vrrpCmdMessage(context, VRRP_CMSG_TOO_LONG, "PASSWORD", limit);
    return false;
}
