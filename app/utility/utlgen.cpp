// The packet generator's settings, its 20 ms pacing, the send pass and its
// displays.
#include "utlgen.h"

#include "ip.h"
#include "mono.h"
#include "utllayout.h"
#include "utlstr.h"

utlGenSettingsT utlGenSettings_g = {};
volatile uint32_t utlGenWorkFlag_g = 0;

namespace {

constexpr uint32_t DEFAULT_RATE = 10;
constexpr uint32_t DEFAULT_TICKS = 5;
constexpr uint32_t DEFAULT_RANGE = 1;
constexpr utlPrintHandleT DEFAULT_HANDLE = 16;
constexpr uint16_t SOURCE_PORT = 0;

constexpr char TEXT_ALL_SENT[] = "All packets transmitted\r\n";
constexpr char TEXT_RULE[] = "-------------------------------------------\r\n";
constexpr char CONFIG_TITLE[] = "PKTGEN";
constexpr char CONFIG_SET[] = "set pkt %k=%I %k=%u %k=%u %k=%u %k=%u %k=%u\r\n";
constexpr char CONFIG_START[] = "start pkt\r\n";

// One datagram: false when the pool is too low to send.
bool packetSend_f(utlGenSettingsT *settings)
{
    if (monoAppBufferFreeCountGet() < monoAppBufferLevel3Get()) {
        return false;
    }
    auto *buffer = static_cast<uint8_t *>(monoAppBufferGet());
    settings->sent++;
    utlBytesPutU32(buffer + IP_UDP_DATA_OFFSET, settings->sent);
    const uint32_t destination = settings->ipAddress + settings->addressOffset;
    // A refused datagram's buffer has already been given back by the send.
    if (ipUdpSendPkt(buffer, destination, SOURCE_PORT, UTL_GEN_DESTINATION_PORT, settings->size, IP_UDP_FLAG_CHECKSUM,
                     nullptr, nullptr) == 1) {
        monoAppBufferFree(buffer);
    }
    settings->addressOffset++;
    if (settings->addressOffset >= settings->range) {
        settings->addressOffset = 0;
    }
    return true;
}

bool settingsDefault_f(const utlGenSettingsT *settings)
{
    return settings->ipAddress == 0 && settings->rate == DEFAULT_RATE && settings->number == 0 &&
           settings->ticks == DEFAULT_TICKS && settings->size == UTL_GEN_SIZE_MAX &&
           settings->range == DEFAULT_RANGE;
}

}  // namespace

void utlGenInit()
{
    utlGenSettings_g = {};
    utlGenSettings_g.rate = DEFAULT_RATE;
    utlGenSettings_g.ticks = DEFAULT_TICKS;
    utlGenSettings_g.size = UTL_GEN_SIZE_MAX;
    utlGenSettings_g.range = DEFAULT_RANGE;
    utlGenSettings_g.tickCountdown = DEFAULT_TICKS;
    utlGenSettings_g.handle = DEFAULT_HANDLE;
    utlGenWorkFlag_g = 0;
}

void utlGenTick()
{
    utlGenSettingsT &settings = utlGenSettings_g;
    if (!settings.generating || settings.ipAddress == 0) {
        return;
    }
    if (settings.tickCountdown > 0) {
        settings.tickCountdown--;
    }
    if (settings.tickCountdown == 0) {
        settings.tickCountdown = settings.ticks;
        utlGenWorkFlag_g = 1;
    }
}

void utlGenSendPass()
{
    utlGenSettingsT &settings = utlGenSettings_g;
    for (uint32_t step = 0; step < settings.rate; step++) {
        if (settings.number != 0 && settings.sent >= settings.number) {
            settings.generating = false;
            utlPrint(settings.handle, TEXT_ALL_SENT);
            return;
        }
        if (!packetSend_f(&settings)) {
            return;
        }
    }
}

uint32_t utlGenSet(const utlGenSetT *values)
{
    utlGenSettingsT &settings = utlGenSettings_g;
    if ((values->given & UTL_GEN_SET_IPADDRESS) != 0) {
        settings.ipAddress = values->ipAddress;
    }
    if ((values->given & UTL_GEN_SET_NUMBER) != 0) {
        settings.number = values->number;
        settings.sent = 0;
    }
    if ((values->given & UTL_GEN_SET_SIZE) != 0) {
        settings.size = values->size;
    }
    if ((values->given & UTL_GEN_SET_RATE) != 0) {
        settings.rate = values->rate;
    }
    if ((values->given & UTL_GEN_SET_RANGE) != 0) {
        settings.range = values->range;
        settings.addressOffset = 0;
    }
    if ((values->given & UTL_GEN_SET_TICKS) != 0) {
        settings.ticks = values->ticks;
        settings.tickCountdown = values->ticks;
    }
    return 0;
}

uint32_t utlGenStart(utlPrintHandleT handle)
{
    utlGenSettings_g.generating = true;
    utlGenSettings_g.sent = 0;
    utlGenSettings_g.handle = handle;
    return 0;
}

uint32_t utlGenStop()
{
    utlGenSettings_g.generating = false;
    return 0;
}

uint32_t utlGenShow(utlPrintHandleT handle)
{
    const utlGenSettingsT &settings = utlGenSettings_g;
    utlPrint(handle, "\r\n%s", TEXT_RULE);
    utlPrint(handle, " IP Address . . . . . . . . . . %I\r\n", settings.ipAddress, 0u);
    utlPrint(handle, " Range  . . . . . . . . . . . . %u\r\n", settings.range);
    utlPrint(handle, " Rate (pkts/interval) . . . . . %u\r\n", settings.rate);
    utlPrint(handle, " Number (pkts)  . . . . . . . . %u\r\n", settings.number);
    utlPrint(handle, " Ticks (20ms ticks/interval)  . %u\r\n", settings.ticks);
    utlPrint(handle, " Size . . . . . . . . . . . . . %u\r\n", settings.size);
    utlPrint(handle, " Generating . . . . . . . . . . %s\r\n", settings.generating ? "YES" : "NO");
    utlPrint(handle, " Sent . . . . . . . . . . . . . %u\r\n", settings.sent);
    utlPrint(handle, "%s", TEXT_RULE);
    return 0;
}

void utlGenConfigWrite(utlPrintHandleT handle)
{
    const utlGenSettingsT &settings = utlGenSettings_g;
    if (settingsDefault_f(&settings)) {
        return;
    }
    printConfigHeader(handle, CONFIG_TITLE);
    utlPrint(handle, CONFIG_SET, UTL_GEN_KEYWORD_IPADDRESS, settings.ipAddress, 0u, UTL_GEN_KEYWORD_RATE,
             settings.rate, UTL_GEN_KEYWORD_NUMBER, settings.number, UTL_GEN_KEYWORD_TICKS, settings.ticks,
             UTL_GEN_KEYWORD_SIZE, settings.size, UTL_GEN_KEYWORD_RANGE, settings.range);
    if (settings.generating) {
        utlPrint(handle, CONFIG_START);
    }
}
