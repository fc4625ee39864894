// Port authentication's GUI entry (module table row 118): the page table,
// the page's text buffer, and what the page builders share.
#include <cstring>
#include <new>

#include "gui.h"
#include "guiobject.h"
#include "mono.h"
#include "paguiint.h"
#include "pashowint.h"
#include "utlsprint.h"

namespace {

using builderT = void (*)(paGuiTextsT *texts);

// By page number; page 0 has no builder.
constexpr builderT builders_f[] = {
    nullptr,
    paGuiSystemBuild,
    paGuiCapabilityBuild,
    paGuiSupplicantBuild,
    paGuiAuthenticatorBuild,
    paGuiAttachedBuild,
    paGuiSuppStatsBuild,
    paGuiAuthStatsBuild,
    paGuiAttachedStatsBuild,
    paGuiMacPortsBuild,
    paGuiMacSuppsBuild,
};
constexpr uint32_t PAGE_COUNT_f = sizeof builders_f / sizeof builders_f[0];

static_assert(sizeof(paGuiTextsT) <= MONO_APP_BUFFER_USER_SIZE);

// The port after the one with ifIndex *after in list order, found afresh
// (after null: the first); null at the end.
const paPortT *portAfter_f(const uint32_t *after)
{
    if (paModule_g.ready == 0)
        return nullptr;
    if (after == nullptr)
        return reinterpret_cast<const paPortT *>(utlListGetFirst(paModule_g.portList));
    return reinterpret_cast<const paPortT *>(
        utlListSortedFindNext(paModule_g.portList, reinterpret_cast<uintptr_t>(after)));
}

// The attached supplicant after {ifIndex, mac} in list order (mac null:
// the first). The walk compares keys only, so a key of its own finds the
// next one also when the supplicant it names has gone.
const paAttachedSuppT *attachedAfter_f(uint32_t ifIndex, const uint8_t *mac)
{
    if (mac == nullptr)
        return paAttachedSuppNext(nullptr);
    paAttachedSuppT key{};
    key.ifIndex = ifIndex;
    std::memcpy(key.suppMac, mac, sizeof key.suppMac);
    return paAttachedSuppNext(&key);
}

}  // namespace

uint32_t paGuiPageBuild(uint8_t page)
{
    if (page >= PAGE_COUNT_f || builders_f[page] == nullptr)
        return 0;
    // The pool may run dry under load: the page then comes out empty.
    void *buffer = monoAppBufferTryGet();
    if (buffer == nullptr)
        return 1;
    auto *texts = new (buffer) paGuiTextsT{};
    builders_f[page](texts);
    monoAppBufferFree(buffer);
    return 1;
}

const char *paGuiEnabled(uint32_t on)
{
    return on != 0 ? "Enabled" : "Disabled";
}

void paGuiControlFields(uint32_t control)
{
    const uint32_t shown = control == PA_CONTROL_NEVER_SET ? PA_CONTROL_AUTO : control;
    guiAddText(PA_GUI_CONTROL_SHOWN, paShowControlName(shown));
    guiAddText(PA_GUI_CONTROL_KEYWORD, paCfgControlName(shown));
}

void paGuiMethodFields(uint8_t method, uint8_t hash)
{
    const bool otp = method == PA_METHOD_OTP;
    const char *encryption = hash == PA_OTP_MD4 ? "MD4" : "MD5";
    guiAddText(PA_GUI_METHOD, otp ? "OTP" : "Standard");
    guiAddText(PA_GUI_ENCRYPTION, encryption);
    guiAddTextf(PA_GUI_METHOD_SUMMARY, otp ? "OTP/%s" : "Standard", encryption);
}

void paGuiObjectEnd()
{
    guiEndObject();
    guiYieldCheck();
}

void paGuiPortsWalk(paGuiTextsT *texts, uint32_t page, paGuiPortFilterT filter, paGuiPortFieldsT fields)
{
    for (const paPortT *port = portAfter_f(nullptr); port != nullptr;) {
        const uint32_t ifIndex = port->ifIndex;
        if (filter == nullptr || filter(port)) {
            paPortNameGet(ifIndex, texts->portName);
            guiStartObject(PA_MODULE_ID, page);
            guiAddText(PA_GUI_KEY, port->ifEntry != nullptr ? port->ifEntry->ifName : texts->portName);
            guiAddText(PA_GUI_PORT_NAME, texts->portName);
            fields(port);
            paGuiObjectEnd();
        }
        port = portAfter_f(&ifIndex);
    }
}

void paGuiAttachedWalk(paGuiTextsT *texts, uint32_t page, paGuiAttachedFieldsT fields)
{
    for (const paAttachedSuppT *attached = attachedAfter_f(0, nullptr); attached != nullptr;) {
        const uint32_t ifIndex = attached->ifIndex;
        uint8_t mac[6];
        std::memcpy(mac, attached->suppMac, sizeof mac);
        utlSprint(texts->mac, "%E", mac);
        paPortNameGet(ifIndex, texts->portName);
        guiStartObject(PA_MODULE_ID, page);
        guiAddText(PA_GUI_KEY, texts->mac);
        guiAddText(PA_GUI_MAC, texts->mac);
        guiAddText(PA_GUI_PORT_NAME, texts->portName);
        fields(attached);
        paGuiObjectEnd();
        attached = attachedAfter_f(ifIndex, mac);
    }
}
