// GUI pages 6 to 8: the 802.1X statistics of the supplicant ports, of the
// authenticator ports and of each attached supplicant.
#include "guiobject.h"
#include "paguiint.h"
#include "pashowint.h"

namespace {

constexpr uint32_t PAGE_SUPPLICANT_f = 6;
constexpr uint32_t PAGE_AUTHENTICATOR_f = 7;
constexpr uint32_t PAGE_ATTACHED_f = 8;
// Statistics fields.
constexpr uint32_t RX_FRAMES_f = 142;
constexpr uint32_t RX_REQ_ID_f = 143;
constexpr uint32_t RX_REQ_f = 144;
constexpr uint32_t RX_INVALID_f = 145;
constexpr uint32_t RX_LENGTH_ERROR_f = 146;
constexpr uint32_t TX_FRAMES_f = 147;
constexpr uint32_t TX_START_f = 148;
constexpr uint32_t TX_LOGOFF_f = 149;
constexpr uint32_t TX_RESP_ID_f = 150;
constexpr uint32_t TX_RESP_f = 151;
constexpr uint32_t RX_START_f = 152;
constexpr uint32_t RX_LOGOFF_f = 153;
constexpr uint32_t RX_RESP_ID_f = 154;
constexpr uint32_t RX_RESP_f = 155;
constexpr uint32_t TX_REQ_ID_f = 156;
constexpr uint32_t TX_REQ_f = 157;

// Fields 140 and 141: the last EAPOL frame's version and source.
void lastFrameFields_f(uint32_t version, const uint8_t *source)
{
    guiAddNumber(PA_GUI_LAST_VERSION, version);
    guiAddTextf(PA_GUI_LAST_SOURCE, "%E", source);
}

// The authenticator statistics from field 142 on, in the page's order.
void authCountFields_f(const paAuthStatsT &stats)
{
    guiAddNumber(RX_FRAMES_f, stats.eapolFramesRx);
    guiAddNumber(RX_START_f, stats.eapolStartFramesRx);
    guiAddNumber(RX_LOGOFF_f, stats.eapolLogoffFramesRx);
    guiAddNumber(RX_RESP_f, stats.eapolRespFramesRx);
    guiAddNumber(RX_RESP_ID_f, stats.eapolRespIdFramesRx);
    guiAddNumber(RX_LENGTH_ERROR_f, stats.eapLengthErrorFramesRx);
    guiAddNumber(RX_INVALID_f, stats.invalidEapolFramesRx);
    guiAddNumber(TX_FRAMES_f, stats.eapolFramesTx);
    guiAddNumber(TX_REQ_f, stats.eapolReqFramesTx);
    guiAddNumber(TX_REQ_ID_f, stats.eapolReqIdFramesTx);
}

void suppFields_f(const paPortT *port)
{
    const paSuppStatsT &stats = port->suppStats;
    lastFrameFields_f(stats.lastEapolFrameVersion, stats.lastEapolFrameSource);
    guiAddNumber(RX_FRAMES_f, stats.eapolFramesRx);
    guiAddNumber(RX_REQ_ID_f, stats.eapolReqIdFramesRx);
    guiAddNumber(RX_REQ_f, stats.eapolReqFramesRx);
    guiAddNumber(RX_INVALID_f, stats.invalidEapolFramesRx);
    guiAddNumber(RX_LENGTH_ERROR_f, stats.eapLengthErrorFramesRx);
    guiAddNumber(TX_FRAMES_f, stats.eapolFramesTx);
    guiAddNumber(TX_START_f, stats.eapolStartFramesTx);
    guiAddNumber(TX_LOGOFF_f, stats.eapolLogoffFramesTx);
    guiAddNumber(TX_RESP_ID_f, stats.eapolRespIdFramesTx);
    guiAddNumber(TX_RESP_f, stats.eapolRespFramesTx);
}

void authFields_f(const paPortT *port)
{
    guiAddText(PA_GUI_MODE, port->mode == PA_MODE_MULTI ? "Multi" : "Single");
    lastFrameFields_f(port->authStats.lastEapolFrameVersion, port->authStats.lastEapolFrameSource);
    authCountFields_f(port->authStats);
}

}  // namespace

void paGuiSuppStatsBuild(paGuiTextsT *texts)
{
    paGuiPortsWalk(texts, PAGE_SUPPLICANT_f, [](const paPortT *port) { return paShowSupplicant(port->role); },
                   suppFields_f);
}

void paGuiAuthStatsBuild(paGuiTextsT *texts)
{
    paGuiPortsWalk(texts, PAGE_AUTHENTICATOR_f, [](const paPortT *port) { return paShowAuthenticator(port->role); },
                   authFields_f);
}

void paGuiAttachedStatsBuild(paGuiTextsT *texts)
{
    paGuiAttachedWalk(texts, PAGE_ATTACHED_f,
                      [](const paAttachedSuppT *attached) { authCountFields_f(attached->authStats); });
}
