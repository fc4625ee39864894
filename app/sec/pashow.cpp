// SHOW PORTAUTH: the system's 802.1X settings, then one line per port with
// its role and the EAPOL version it sends. The global password is never
// shown, only whether one is set; nor is the user name while it is still
// the built-in default, which is the default password too.
#include <cstring>

#include "pamacint.h"
#include "pashowint.h"

namespace {

constexpr uint32_t WIDTH_f = 31;
constexpr int32_t CAPABILITY_WIDTH_f = 33;
constexpr int32_t PORT_RULE_WIDTH_f = 76;

const char *capability_f(const paPortT *port)
{
    switch (port->role) {
    case PA_ROLE_AUTHENTICATOR:
        return port->mode == PA_MODE_MULTI ? "Authenticator (Multi)" : "Authenticator (Single)";
    case PA_ROLE_SUPPLICANT:
        return "Supplicant";
    case PA_ROLE_BOTH:
        return "Both";
    default:
        return "None";
    }
}

void globalsPrint_f(utlPrintHandleT handle)
{
    const paModuleT &module = paModule_g;
    paShowLine(handle, WIDTH_f, "  SystemAuthControl", " %s\r\n",
               module.systemAuthControl == PA_SYSTEM_ENABLED ? "ENABLED" : "DISABLED");
    const bool defaultName = std::strcmp(module.suppUserName, paSuppCredentialDefaultGet()) == 0;
    paShowLine(handle, WIDTH_f, "  Global Username", " %s\r\n", defaultName ? PA_SHOW_PASSWORD_MASK : module.suppUserName);
    paShowLine(handle, WIDTH_f, "  Global Password", " %s\r\n",
               module.suppPassword[0] != '\0' ? PA_SHOW_PASSWORD_MASK : "");
    const bool otp = module.suppPasswordMethod == PA_METHOD_OTP;
    paShowLine(handle, WIDTH_f, "  Global Encryption Method", " %s\r\n", otp ? "OTP" : "Standard");
    if (otp)
        paShowLine(handle, WIDTH_f, "  Global Encryption Type", " %s\r\n",
                   module.suppOtpEncryption == PA_OTP_MD4 ? "MD4" : "MD5");
    paShowLine(handle, WIDTH_f, "  Number of Multi Supplicants", " %u   (limit %u)\r\n", module.attachedSuppCount,
               PA_ATTACHED_SUPP_MAX);
}

}  // namespace

uint32_t paCmdShowSystem(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacShowSystem(context, block);
    const utlPrintHandleT handle = context->handle;
    paShowTitle(handle, "\r\n802.1X System\r\n");
    globalsPrint_f(handle);
    utlPrint(handle, "\n\n\r  Port                    PAE Capabilities                    Protocol Version\r\n");
    utlPrint(handle, "  %r\r\n", '-', PORT_RULE_WIDTH_f);
    for (const paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        char name[PA_PORT_NAME_MAX];
        paPortNameGet(port->ifIndex, name);
        utlPrint(handle, "  %w            ", name, PA_SHOW_NAME_WIDTH);
        utlPrint(handle, "%w              %u \r\n", capability_f(port), CAPABILITY_WIDTH_f,
                 static_cast<uint32_t>(port->eapolVersion));
    }
    return 1;
}
