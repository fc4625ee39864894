// GUI pages 1 to 3: the system's 802.1X settings, global supplicant
// credentials and MAC-based system control, every port's PAE capability,
// and the supplicant settings of the supplicant ports. No password is ever sent, only the display's mask
// when one is set; nor is the global user name while it is the built-in
// default, which is the default password too.
#include <cstring>

#include "guiobject.h"
#include "paguiint.h"
#include "pamacint.h"
#include "pashowint.h"

namespace {

constexpr uint32_t PAGE_SYSTEM_f = 1;
constexpr uint32_t PAGE_CAPABILITY_f = 2;
constexpr uint32_t PAGE_SUPPLICANT_f = 3;

const char *passwordShown_f(const char *password)
{
    return password[0] != '\0' ? PA_SHOW_PASSWORD_MASK : "";
}

const char *capability_f(const paPortT *port)
{
    switch (port->role) {
    case PA_ROLE_SUPPLICANT:
        return "Supplicant";
    case PA_ROLE_AUTHENTICATOR:
        return "Authenticator";
    case PA_ROLE_BOTH:
        return "Both";
    default:
        return pamacPortEnabledGet(port->ifIndex) != 0 ? "Macbased" : "None";
    }
}

// The port's own credentials when it has a user name, else empty texts:
// the global ones serve.
void credentialFields_f(const paPortT *port)
{
    if (port->userName[0] == '\0') {
        guiAddText(PA_GUI_CREDENTIALS, "GLOBAL");
        for (uint32_t field : {PA_GUI_USER_NAME, PA_GUI_PASSWORD, PA_GUI_METHOD, PA_GUI_ENCRYPTION,
                               PA_GUI_METHOD_SUMMARY})
            guiAddText(field, "");
        return;
    }
    guiAddText(PA_GUI_CREDENTIALS, "CUSTOM");
    guiAddText(PA_GUI_USER_NAME, port->userName);
    guiAddText(PA_GUI_PASSWORD, passwordShown_f(port->password));
    paGuiMethodFields(port->passwordMethod, port->otpHash);
}

}  // namespace

void paGuiSystemBuild(paGuiTextsT *)
{
    const paModuleT &module = paModule_g;
    const bool defaultName = std::strcmp(module.suppUserName, paSuppCredentialDefaultGet()) == 0;
    guiStartObject(PA_MODULE_ID, PAGE_SYSTEM_f);
    guiAddNumber(PA_GUI_KEY, 0);
    guiAddText(PA_GUI_SYSTEM_CONTROL, paGuiEnabled(module.systemAuthControl == PA_SYSTEM_ENABLED));
    guiAddText(PA_GUI_USER_NAME, defaultName ? PA_SHOW_PASSWORD_MASK : module.suppUserName);
    guiAddText(PA_GUI_PASSWORD, passwordShown_f(module.suppPassword));
    paGuiMethodFields(module.suppPasswordMethod, module.suppOtpEncryption);
    guiAddText(PA_GUI_MACBASED_SYSTEM, paGuiEnabled(pamacIsEnabled()));
    guiEndObject();
}

void paGuiCapabilityBuild(paGuiTextsT *texts)
{
    paGuiPortsWalk(texts, PAGE_CAPABILITY_f, nullptr,
                   [](const paPortT *port) { guiAddText(PA_GUI_CAPABILITY, capability_f(port)); });
}

void paGuiSupplicantBuild(paGuiTextsT *texts)
{
    paGuiPortsWalk(texts, PAGE_SUPPLICANT_f, [](const paPortT *port) { return paShowSupplicant(port->role); },
                   [](const paPortT *port) {
                       guiAddNumber(PA_GUI_HELD_PERIOD, port->heldPeriod);
                       guiAddNumber(PA_GUI_AUTH_PERIOD, port->authPeriod);
                       guiAddNumber(PA_GUI_START_PERIOD, port->startPeriod);
                       guiAddNumber(PA_GUI_MAX_START, port->maxStart);
                       guiAddText(PA_GUI_PAE_STATE, paSuppPaeStateName(port->suppPaeState));
                       credentialFields_f(port);
                   });
}
