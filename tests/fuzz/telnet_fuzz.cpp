// The telnet receive path on any octets: the first octet sets up the
// session record (incoming or outgoing, binary, terminal type and com-port
// options on, the receive state it starts in), the rest goes through the
// decode in reads of up to 128 octets as the TTY layer takes them. No
// read may give more data octets than it was given, the receive state must
// stay one the machine knows, and a com-port value never outgrows its
// buffer. The session has no connection, so the answers go nowhere.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mono.h"
#include "sys.h"
#include "telint.h"
#include "telnet.h"
#include "utlpkt.h"

namespace {

constexpr uint32_t READ_MAX = 128;
// The states a record's receive machine may be in.
constexpr uint8_t STATES[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, TELNET_RX_COM_CODE, TELNET_RX_COM_VALUE,
                              TELNET_RX_COM_IAC};

bool stateKnown(uint8_t state)
{
    for (uint8_t known : STATES)
        if (known == state)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised =
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()) && (sysUtilitiesInitialise(), true);
    (void)initialised;
    if (size < 1)
        return 0;
    const uint8_t setup = data[0];
    telnetSessionT record{};
    record.number = TELNET_SESSION_MAX;  // no table record: nothing to close
    record.serverSide = (setup & 0x01) != 0 ? 1 : 0;
    record.binaryMode = (setup & 0x02) != 0 ? 1 : 0;
    telnetOptionsReset(&record, record.serverSide != 0);
    record.localOptions[TELNET_OPT_TTYPE].enabled = (setup & 0x04) != 0 ? 1 : 0;
    record.localOptions[TELNET_OPT_COM_PORT].enabled = (setup & 0x08) != 0 ? 1 : 0;
    record.rxState = STATES[(setup >> 4) % sizeof STATES];
    telnetConfig_g.rtelnetEnabled = (setup & 0x08) != 0 ? 1 : 0;
    const uint8_t *octets = data + 1;
    size_t left = size - 1;
    while (left > 0) {
        const uint32_t count = left < READ_MAX ? static_cast<uint32_t>(left) : READ_MAX;
        switchPktT *buffer = telnetReceiveDecode(&record, octets, count);
        if (buffer != nullptr) {
            if (buffer->length == 0 || buffer->length > count || buffer->totalLength != buffer->length)
                std::abort();
            monoAppBufferFree(buffer);
        }
        if (!stateKnown(record.rxState) || record.comCount > sizeof record.comParams)
            std::abort();
        octets += count;
        left -= count;
    }
    telnetConfig_g.rtelnetEnabled = 0;
    return 0;
}
