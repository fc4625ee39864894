// What the NTP module shows: SHOW NTP, its configuration lines and the
// status object of its GUI page.
#include "guiobject.h"
#include "log.h"
#include "ntpint.h"
#include "shim_rtc.h"
#include "sys.h"
#include "utllayout.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr int32_t TITLE_RULE_f = 25;
constexpr int32_t PEER_RULE_f = 16;
constexpr int32_t COUNTER_RULE_f = 9;
constexpr int32_t STATUS_GAP_f = 9;
constexpr int32_t COUNTER_WIDTH_f = 10;
constexpr int32_t HUNDREDTHS_WIDTH_f = 2;
constexpr uint32_t TEXT_SIZE_f = 40;
constexpr uint32_t ADDRESS_BYTES_f = 4;

enum : uint32_t {
    FIELD_ENABLED_f = 1,
    FIELD_HOST_f = 2,
    FIELD_PEER_f = 3,
    FIELD_PEER_BYTES_f = 4,  // to 7
    FIELD_OFFSET_HOURS_f = 8,
    FIELD_OFFSET_MINUTES_f = 9,
    FIELD_OFFSET_SECONDS_f = 10,
    FIELD_OFFSET_SIGN_f = 11,
    FIELD_UPDATED_f = 12,
    FIELD_DELTA_f = 13,
    FIELD_NO_PEER_f = 14,
};

// The offset SHOW NTP names: the marker SET NTP chose while the clock still
// has no offset, else the clock's.
int32_t offsetShown_f()
{
    const int32_t offset = rtcUtcOffsetGet();
    return ntp_g.offsetMarker != 0 && offset == 0 ? ntp_g.offsetMarker : offset;
}

const ntpPeerT *configuredPeer_f()
{
    for (const ntpPeerT *peer = ntpPeerFirst(); peer != nullptr; peer = ntpPeerNext(peer))
        if (peer->configured != 0)
            return peer;
    return nullptr;
}

// Last Delta: its sign, whole seconds and hundredths.
void deltaText_f(char *text, uint32_t size)
{
    utlSnprint(text, size, "%c%u.%d\r\n", ntp_g.lastDelta < 0 ? '-' : '+', ntpFixedSeconds(ntp_g.lastDelta),
               ntpFixedHundredths(ntp_g.lastDelta), HUNDREDTHS_WIDTH_f);
}

void counterPrint_f(utlPrintHandleT out, const char *label, uint32_t value)
{
    utlPrint(out, "%s: %d\r\n", label, value, COUNTER_WIDTH_f);
}

}  // namespace

void ntpShow(uint16_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    utlPrint(out, "\r\n%r\r\nNTP Module Configurations\r\n%r\r\n", '-', TITLE_RULE_f, '-', TITLE_RULE_f);
    utlPrint(out, "Status%r: %s\r\n", ' ', STATUS_GAP_f, ntp_g.settings.enabled != 0 ? "ENABLED" : "DISABLED");
    utlPrint(out, "Host Address   : %I\r\n", ntp_g.settings.hostAddress, 0);
    char text[TEXT_SIZE_f];
    utcOffsetFormat(text, sizeof text, offsetShown_f());
    utlPrint(out, "UTC offset     : %s\r\n", text);
    if (rtcSummerTimeActive())
        utlPrint(out, "Summertime     : Active\r\n");
    utlPrint(out, "Last Updated   : %T on %D\r\n", &ntp_g.lastUpdated, &ntp_g.lastUpdated);
    deltaText_f(text, sizeof text);
    utlPrint(out, "Last Delta     : %s", text);
    utlPrint(out, "\r\nConfigured Peer\r\n%r\r\n", '-', PEER_RULE_f);
    if (const ntpPeerT *peer = configuredPeer_f(); peer != nullptr)
        utlPrint(out, "%I\r\n", peer->peerAddress, 0);
    else
        utlPrint(out, "No peer is defined.\r\n");
    bool titled = false;
    for (const ntpPeerT *peer = ntpPeerFirst(); peer != nullptr; peer = ntpPeerNext(peer)) {
        if (peer->configured != 0)
            continue;
        if (!titled)
            utlPrint(out, "\r\nDynamic Peer(s)\r\n%r\r\n", '-', PEER_RULE_f);
        titled = true;
        utlPrint(out, "%I\r\n", peer->peerAddress, 0);
    }
    utlPrint(out, "\r\nCounters\r\n%r\r\n", '-', COUNTER_RULE_f);
    counterPrint_f(out, "Packets Sent          ", ntp_g.sent);
    counterPrint_f(out, "Packets Received      ", ntp_g.received);
    counterPrint_f(out, "Packets w/ head error ", ntp_g.headErrors);
    counterPrint_f(out, "Packets w/ data error ", ntp_g.dataErrors);
}

void ntpConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeaderModule(out, NTP_MODULE_ID);
    if (ntp_g.settings.enabled != 0)
        utlPrint(out, "%z\r\n", "ENABLE NTP");
    if (const ntpPeerT *peer = configuredPeer_f(); peer != nullptr)
        utlPrint(out, "%z=%I\r\n", "ADD NTP PEER", peer->peerAddress, 0);
}

uint32_t ntpGuiDispatch(uint8_t request)
{
    if (request != 1)
        return 0;
    guiStartObject(NTP_MODULE_ID, 1);
    guiAddNumber(FIELD_ENABLED_f, ntp_g.settings.enabled);
    guiAddAddress(FIELD_HOST_f, ntp_g.settings.hostAddress);
    const ntpPeerT *first = ntpPeerFirst();
    const bool configured = first != nullptr && first->configured != 0;
    if (configured) {
        guiAddAddress(FIELD_PEER_f, first->peerAddress);
        for (uint32_t i = 0; i < ADDRESS_BYTES_f; ++i)
            guiAddNumberByte(FIELD_PEER_BYTES_f + i, first->peerAddress >> (24 - 8 * i) & 0xFF);
    }
    const int32_t offset = offsetShown_f();
    const bool marker = offset == RTC_OFFSET_NONE || offset == RTC_OFFSET_DEFAULT;
    utlDateTimeT magnitude{};
    const uint32_t negative = ntpOffsetToTime(marker ? 0 : offset, &magnitude);
    guiAddNumberByte(FIELD_OFFSET_HOURS_f, magnitude.hour);
    guiAddNumberByte(FIELD_OFFSET_MINUTES_f, magnitude.minute);
    guiAddNumberByte(FIELD_OFFSET_SECONDS_f, magnitude.second);
    guiAddText(FIELD_OFFSET_SIGN_f, negative != 0 ? "-" : "+");
    char text[TEXT_SIZE_f] = "-";
    if (ntp_g.lastUpdated.kind != UTL_DATE_TIME_KIND_NONE)
        utlSnprint(text, sizeof text, "%T on %D\r\n", &ntp_g.lastUpdated, &ntp_g.lastUpdated);
    guiAddText(FIELD_UPDATED_f, text);
    deltaText_f(text, sizeof text);
    guiAddText(FIELD_DELTA_f, text);
    guiAddNumber(FIELD_NO_PEER_f, configured ? 0 : 1);
    guiEndObject();
    return 1;
}
