// A finger server's answer as a byte stream through the finger client's
// receive handler. Each run starts TCP afresh with a listener on port 79 of
// the router's own address, gives the console's FINGER to it (the first
// input byte: bit 0 a user, bit 1 DETAIL=HIGH), and the server sends the
// rest of the input as its answer in chunks [length][bytes], as TCP takes
// them, then closes. Afterwards the request must be over; the console must
// show the answer whole, or, when it holds a byte other than printable
// text, tab, CR and LF, the answer up to that byte with one CR LF in front
// of the last read's part; and the log must hold the matching line.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "cmd.h"
#include "fing.h"
#include "ipg.h"
#include "ipgip.h"
#include "log.h"
#include "mono.h"
#include "snmp_mib.h"
#include "sys.h"
#include "tcpint.h"
#include "tty.h"
#include "utlprint.h"

namespace {

constexpr uint32_t OWN = 0xC6120101;  // 198.18.1.1
constexpr uint16_t CONSOLE = 16;
constexpr uint32_t CHUNKS_MAX = 32;
constexpr uint32_t STALLS_MAX = 50;

tcpTcbT *listener_f = nullptr;
tcpTcbT *session_f = nullptr;  // the server's side of the client's connection

void settle_f()
{
    for (uint32_t i = 0; i < 10000 && (tcpWork_g & ~TCP_WORK_TICK) != 0; ++i)
        tcpService();
}

void tick_f()
{
    tcpWork_g = tcpWork_g | TCP_WORK_TICK;
    tcpService();
    settle_f();
}

// The server reads the query and forgets it.
void serverData_f(tcpTcbT *tcb)
{
    uint8_t buffer[256];
    while (TCP_ReceiveData(tcb, buffer, sizeof buffer, nullptr) > 0) {
    }
}

void serverState_f(tcpTcbT *tcb, uint32_t, uint32_t newState)
{
    if (tcb == listener_f)
        return;
    if (newState == TCP_STATE_ESTABLISHED)
        session_f = tcb;
    else if (newState == TCP_STATE_CLOSE_WAIT)
        TCP_Close(tcb);
    else if ((newState == TCP_STATE_CLOSED || newState == TCP_STATE_FREE) && tcb == session_f)
        session_f = nullptr;
}

// Sends the bytes as TCP takes them; the bytes taken.
std::string send_f(const uint8_t *bytes, uint32_t length)
{
    std::string taken;
    // Once the client has closed its side the server stops.
    for (uint32_t stalls = 0; length > 0 && tcpTcbValid(session_f) &&
                              session_f->tcpConnState == TCP_STATE_ESTABLISHED && stalls < STALLS_MAX;) {
        const int32_t n = TCP_SendData(session_f, bytes, length, 0);
        if (n <= 0) {
            ++stalls;
            tick_f();
            continue;
        }
        taken.append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(n));
        bytes += n;
        length -= static_cast<uint32_t>(n);
        settle_f();
    }
    return taken;
}

bool text_f(char c)
{
    const auto octet = static_cast<uint8_t>(c);
    return (octet >= 0x20 && octet <= 0x7e) || c == '\t' || c == '\n' || c == '\r';
}

// The console's output for the answer: the whole of it, or its text up to
// the first other byte with "\r\n" put in at some point k where the last
// read began (the parts before and after k as sent).
bool shownRight_f(const std::string &shown, const std::string &answer, size_t bad)
{
    if (bad == std::string::npos)
        return shown == answer;
    if (shown.size() != bad + 2)
        return false;
    size_t same = 0;  // the leading bytes shown as sent
    while (same < bad && shown[same] == answer[same])
        ++same;
    size_t tail = 0;  // the trailing bytes shown as sent
    while (tail < bad && shown[shown.size() - 1 - tail] == answer[bad - 1 - tail])
        ++tail;
    for (size_t k = bad - tail; k <= same; ++k)
        if (shown.compare(k, 2, "\r\n") == 0)
            return true;
    return false;
}

bool logged_f(const std::string &text)
{
    for (const logRecordedT &record : logRecordedTake())
        if (record.text.find(text) != std::string::npos)
            return true;
    return false;
}

bool initialise_f()
{
    monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
    sysUtilitiesInitialise();
    snmpMibInit();
    ipgipInit();
    ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, 1);
    config.address = OWN;
    config.mask = 0xFFFFFFFF;
    ipLogIntT *own = nullptr;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &own);
    ipGlobal_g.enabled = 1;
    fingerModuleInit();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = initialise_f();
    (void)initialised;
    if (size < 1)
        return 0;
    tcpInit();
    session_f = nullptr;
    uint32_t local = 0;
    uint32_t remote = 0;
    listener_f = TCP_Open(79, &local, 0, &remote, 1024, 33, serverData_f, nullptr, serverState_f, nullptr, 0);
    if (listener_f == nullptr)
        std::abort();
    std::string line = "finger ";
    line += (data[0] & 1) != 0 ? "root@198.18.1.1" : "@198.18.1.1";
    if ((data[0] & 2) != 0)
        line += " detail=high";
    cmdLineRun(line.data(), line.size(), CONSOLE, 2, false);
    settle_f();
    if (session_f == nullptr || fingerRequestActive(CONSOLE) == 0)
        std::abort();
    std::string answer;
    size_t at = 1;
    for (uint32_t n = 0; n < CHUNKS_MAX && at < size && tcpTcbValid(session_f); ++n) {
        const uint32_t length = static_cast<uint32_t>(std::min<size_t>(data[at], size - at - 1));
        answer += send_f(data + at + 1, length);
        at += 1 + length;
    }
    if (tcpTcbValid(session_f))
        TCP_Close(session_f);
    for (uint32_t i = 0; i < TCP_TICKS_PER_SECOND && fingerRequestActive(CONSOLE) != 0; ++i)
        tick_f();
    if (fingerRequestActive(CONSOLE) != 0)
        std::abort();
    utlPrintFlush();
    std::string shown;
    for (const std::string &chunk : ttyOutputTake(CONSOLE))
        shown += chunk;
    size_t bad = 0;
    while (bad < answer.size() && text_f(answer[bad]))
        ++bad;
    if (bad == answer.size())
        bad = std::string::npos;
    if (!shownRight_f(shown, answer, bad))
        std::abort();
    if (!logged_f(bad == std::string::npos ? "Finger request reply successfully received from 198.18.1.1"
                                           : "Received invalid or bad ASCII codes from 198.18.1.1"))
        std::abort();
    tcpInit();
    return 0;
}
