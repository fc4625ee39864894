// The BPDU decoder and the packet dump of the MSG and PKT debug options.
// Received frames come from outside: the decoder reads no byte past the
// bytes received nor, for the BPDU's fields, past its 802.3 length, and
// checks a length before the fields it covers.
#include <algorithm>

#include "stpdebug.h"
#include "stpint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t RULE = 76;
constexpr uint32_t DUMP_MAX = 60;
constexpr uint32_t LLC_SIZE = 3;
constexpr uint32_t LENGTH_FIELD_BACK = 5;  // the 802.3 length field sits before the LLC header
constexpr uint32_t MAC_TEXT_SIZE = 24;

constexpr uint8_t TYPE_CONFIG = 0x00;
constexpr uint8_t TYPE_RST = 0x02;
constexpr uint8_t TYPE_TCN = 0x80;

constexpr uint8_t FLAG_TC = 0x01;
constexpr uint8_t FLAG_PROPOSAL = 0x02;
constexpr uint8_t FLAG_AGREEMENT = 0x40;
constexpr uint8_t FLAG_TC_ACK = 0x80;

// Body offsets of the configuration layout.
constexpr uint32_t AT_TYPE = 3;
constexpr uint32_t AT_FLAGS = 4;
constexpr uint32_t AT_ROOT = 5;
constexpr uint32_t AT_COST = 13;
constexpr uint32_t AT_BRIDGE = 17;
constexpr uint32_t AT_PORT = 25;
constexpr uint32_t AT_MESSAGE_AGE = 27;
constexpr uint32_t AT_MAX_AGE = 29;
constexpr uint32_t AT_HELLO = 31;
constexpr uint32_t AT_FORWARD_DELAY = 33;
constexpr uint32_t AGES_END = 31;  // message age and max age both present

// What of the BPDU may be read: `received` bytes are there; `length` is the
// body length its 802.3 length field gives, 0 when the frame is shorter
// than that field says (it is then too short for any type).
struct bpduBoundsT {
    uint32_t received;
    uint32_t length;
};

bpduBoundsT bounds_f(const uint8_t *frame, uint32_t frameLength, const uint8_t *bpdu)
{
    if (bpdu < frame + LENGTH_FIELD_BACK || bpdu > frame + frameLength)
        return {0, 0};
    const auto received = static_cast<uint32_t>(frame + frameLength - bpdu);
    const uint32_t field = stpGet16(bpdu - LENGTH_FIELD_BACK);
    const uint32_t length = field < LLC_SIZE ? 0 : field - LLC_SIZE;
    return {received, length > received ? 0 : length};
}

const char *flag_f(uint8_t flags, uint8_t bit)
{
    return (flags & bit) != 0 ? "Set    " : "Not Set";
}

const char *roleText_f(uint8_t flags)
{
    switch ((flags >> 2) & 3) {
    case 3:
        return "Designated";
    case 2:
        return "Root      ";
    default:
        return "          ";
    }
}

const char *typeText_f(uint8_t type)
{
    switch (type) {
    case TYPE_CONFIG:
        return "Config";
    case TYPE_RST:
        return "RST   ";
    default:
        return "TCN   ";
    }
}

// The reason a received BPDU is rejected, or null when it is sound.
const char *rejection_f(const uint8_t *bpdu, const bpduBoundsT &b)
{
    if (b.received < STP_TCN_BPDU_SIZE)
        return " Invalid TCN BPDU: smaller than minimum length\r\n";
    if (stpGet16(bpdu) != 0)
        return " Invalid packet: unknown Protocol\r\n";
    const uint8_t type = bpdu[AT_TYPE];
    if (type == TYPE_TCN && b.length < STP_TCN_BPDU_SIZE)
        return " Invalid TCN BPDU: smaller than minimum length\r\n";
    if (type == TYPE_CONFIG && b.length < STP_CONFIG_BPDU_SIZE)
        return " Invalid Config BPDU: smaller than minimum length\r\n";
    if (type == TYPE_RST && b.length < STP_RST_BPDU_SIZE)
        return " Invalid RST BPDU: smaller than minimum length\r\n";
    if (type != TYPE_TCN && b.length >= AGES_END &&
        stpGet16(bpdu + AT_MESSAGE_AGE) >= stpGet16(bpdu + AT_MAX_AGE))
        return " Invalid packet: message age is greater than or equal to max age\r\n";
    if (type != TYPE_CONFIG && type != TYPE_RST && type != TYPE_TCN)
        return " Invalid packet: unknown Type field\r\n";
    return nullptr;
}

void fields_f(utlPrintHandleT out, const uint8_t *bpdu)
{
    const uint8_t flags = bpdu[AT_FLAGS];
    utlPrint(out, "\r\n               TC FLAG = %s     TC ACK FLAG = %s", flag_f(flags, FLAG_TC),
             flag_f(flags, FLAG_TC_ACK));
    utlPrint(out, "\r\n        ROOT PATH COST = %U       ROOT ID = %x:%E", stpGet32(bpdu + AT_COST), -9,
             stpGet16(bpdu + AT_ROOT), 4, bpdu + AT_ROOT + 2);
    utlPrint(out, "\r\n               PORT ID = %x          BRIDGE ID = %x:%E", stpGet16(bpdu + AT_PORT), 4,
             stpGet16(bpdu + AT_BRIDGE), 4, bpdu + AT_BRIDGE + 2);
    utlPrint(out, "\r\n           MESSAGE AGE = %U           MAX AGE = %U", stpGet16(bpdu + AT_MESSAGE_AGE), -5,
             stpGet16(bpdu + AT_MAX_AGE), -5);
    utlPrint(out, "\r\n             HELLO AGE = %U     FORWARD DELAY = %U", stpGet16(bpdu + AT_HELLO), -5,
             stpGet16(bpdu + AT_FORWARD_DELAY), -5);
}

}  // namespace

void stpBpduDebugDecode(absPortNumT port, const stpPortT *record, uint32_t direction, const uint8_t *frame,
                        uint32_t frameLength, const uint8_t *bpdu)
{
    const utlPrintHandleT out = record->debugHandle;
    const bpduBoundsT b = bounds_f(frame, frameLength, bpdu);
    utlPrint(out, "\r\n\r\n STP Port%P %s:", switchPortGetDisplayNum(port), direction == STP_DEBUG_TX ? "Tx" : "Rx");
    if (direction == STP_DEBUG_RX) {
        if (const char *reason = rejection_f(bpdu, b); reason != nullptr) {
            utlPrint(out, "%s", reason);
            return;
        }
    } else if (b.received < STP_TCN_BPDU_SIZE) {
        return;
    }
    char source[MAC_TEXT_SIZE] = "Local";
    if (direction != STP_DEBUG_TX)
        utlSprint(source, "%E", frame + 6);
    const uint8_t type = bpdu[AT_TYPE];
    utlPrint(out, "\r\n %r", '-', RULE);
    utlPrint(out, "\r\n              MSG TYPE = %s           SOURCE = %s", typeText_f(type), source);
    // A sent BPDU is not checked: its fields print only as far as they are there.
    const bool config = type == TYPE_CONFIG && b.length >= STP_CONFIG_BPDU_SIZE;
    const bool rst = type == TYPE_RST && b.length >= STP_RST_BPDU_SIZE;
    if (config || rst)
        fields_f(out, bpdu);
    if (rst) {
        const uint8_t flags = bpdu[AT_FLAGS];
        utlPrint(out, "\r\n        AGREEMENT FLAG = %s   PROPOSAL FLAG = %s", flag_f(flags, FLAG_AGREEMENT),
                 flag_f(flags, FLAG_PROPOSAL));
        utlPrint(out, "\r\n             PORT ROLE = %s", roleText_f(flags));
    }
    utlPrint(out, "\r\n %r\r\n", '-', RULE);
}

void stpBpduDebugDump(const stpPortT *record, const uint8_t *frame, uint32_t frameLength, absPortNumT port,
                      uint32_t direction)
{
    const utlPrintHandleT out = record->debugHandle;
    utlPrint(out, "\r\nSTP Port%P %s: ", switchPortGetDisplayNum(port), direction == STP_DEBUG_TX ? "Tx" : "Rx");
    const uint32_t count = std::min(frameLength, DUMP_MAX);
    for (uint32_t i = 0; i < count; ++i)
        utlPrint(out, i % 4 == 0 ? " %x" : "%x", frame[i], 2);
}
