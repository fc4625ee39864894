// The syslog output: one datagram per record, queued in pool buffers and
// sent one per main-loop pass from UDP port 514 to port 514 of the server.
#include <array>
#include <span>

#include "ip.h"
#include "logint.h"
#include "mono.h"

namespace {

// A queued datagram: the pool buffer holds room for the IP and UDP headers
// and the line behind them.
struct syslogDatagramT {
    void *buffer;
    uint32_t server;
    uint32_t length;
};

std::array<syslogDatagramT, LOG_SYSLOG_QUEUE_MAX> queue_f{};
uint32_t head_f = 0;
uint32_t count_f = 0;
bool ready_f = false;
ipUdpPortT *registration_f = nullptr;

constexpr char OWNER_NAME[] = "SYSLOG";

}  // namespace

logProtocolCountersT logProtocolCounters_g{};

void logSyslogInit()
{
    while (count_f > 0) {
        monoAppBufferFree(queue_f[head_f].buffer);
        head_f = (head_f + 1) % LOG_SYSLOG_QUEUE_MAX;
        --count_f;
    }
    head_f = 0;
    ready_f = false;
    registration_f = nullptr;
}

// The UDP send routes by the server's address; it has no way yet to name
// the local interface a definition asks for.
uint32_t logSyslogQueue(const logRecordT *record, uint32_t server, uint32_t syslogFormat, uint32_t,
                        uint32_t facility)
{
    if (record == nullptr || server == 0 || ipIsEnabled() == 0 ||
        monoAppBufferFreeCountGet() < monoAppBufferLevel2Get())
        return 0;
    // A full queue gives its oldest datagram's buffer to the new one.
    void *buffer = nullptr;
    uint32_t slot = 0;
    if (count_f == LOG_SYSLOG_QUEUE_MAX) {
        slot = head_f;
        buffer = queue_f[slot].buffer;
        head_f = (head_f + 1) % LOG_SYSLOG_QUEUE_MAX;
    } else {
        buffer = monoAppBufferGet();
        slot = (head_f + count_f) % LOG_SYSLOG_QUEUE_MAX;
        ++count_f;
    }
    auto *line = static_cast<char *>(buffer) + IP_UDP_DATA_OFFSET;
    const uint32_t length = logSyslogFormat(record, std::span<char>(line, IP_UDP_DATA_MAX), syslogFormat, facility);
    queue_f[slot] = {buffer, server, length};
    logWork_g = logWork_g | LOG_WORK_SYSLOG;
    return 1;
}

uint32_t logSyslogTransmit()
{
    if (!ready_f) {
        // The first call after start: the port is registered again when
        // reception opens.
        ready_f = true;
        registration_f = nullptr;
        return count_f;
    }
    if (count_f > 0) {
        const syslogDatagramT datagram = queue_f[head_f];
        head_f = (head_f + 1) % LOG_SYSLOG_QUEUE_MAX;
        --count_f;
        if (ipIsEnabled() == 0 || datagram.length == 0) {
            monoAppBufferFree(datagram.buffer);
        } else if (ipUdpSendPkt(datagram.buffer, datagram.server, LOG_SYSLOG_PORT, LOG_SYSLOG_PORT,
                                datagram.length, IP_UDP_FLAG_CHECKSUM, nullptr, nullptr) == 1) {
            ++logProtocolCounters_g.syslogTransmitted;
            monoAppBufferFree(datagram.buffer);
        }
        // A refused datagram's buffer was given back by the send itself.
    }
    if (count_f == 0)
        logWork_g = logWork_g & ~LOG_WORK_SYSLOG;
    return count_f;
}

uint32_t logSyslogQueueCountGet()
{
    return count_f;
}

uint32_t logSyslogOpen()
{
    registration_f = ipUdpOpen(logSyslogUdpReceive, 0, LOG_SYSLOG_PORT, OWNER_NAME);
    return registration_f != nullptr ? 1 : 0;
}

uint32_t logSyslogClose()
{
    const uint32_t closed = ipUdpClose(registration_f);
    registration_f = nullptr;
    return closed;
}
