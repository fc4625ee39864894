// The PDU debug displays: the frame in hexadecimal and the decoded
// messages, each reading no further than the frame's bytes.
#include "garpint.h"

namespace {

constexpr uint32_t HEX_MAX = 81;
constexpr uint32_t PROTOCOL_ID = 0x0001;

const char *direction_f(uint32_t direction)
{
    return direction == GARP_DIRECTION_TX ? "Tx" : "Rx";
}

const char *eventText_f(uint8_t event)
{
    static constexpr const char *texts[GARP_PDU_EVENTS] = {"LeaveAll  ", "JoinEmpty ", "JoinIn    ",
                                                            "LeaveEmpty", "LeaveIn   ", "Empty     "};
    return event < GARP_PDU_EVENTS ? texts[event] : "unknown   ";
}

}  // namespace

void garpPduHexPrint(const garpApplicationT *app, const uint8_t *frame, uint32_t bytes, absPortNumT port,
                     uint32_t direction)
{
    const uint32_t out = app->debugOutput;
    utlPrint(out, "\r\n%s Port%P %s: ", garpAppName(app), switchPortGetDisplayNum(port), direction_f(direction));
    const uint32_t shown = bytes < HEX_MAX ? bytes : HEX_MAX;
    for (uint32_t i = 0; i < shown; ++i)
        utlPrint(out, i % 4 == 0 ? " %x" : "%x", static_cast<uint32_t>(frame[i]), 2);
}

void garpPduDecodePrint(const garpApplicationT *app, const uint8_t *frame, uint32_t bytes, absPortNumT port,
                        uint32_t direction, uint32_t badFormat)
{
    const uint32_t out = app->debugOutput;
    utlPrint(out, "\r\n %s Port%P %s: ", garpAppName(app), switchPortGetDisplayNum(port), direction_f(direction));
    const garpPduViewT view = garpPduViewMake(frame, bytes);
    if (view.body != nullptr && view.protocolId != PROTOCOL_ID) {
        utlPrint(out, " Invalid packet, unknown Protocol ID\r\n");
        return;
    }
    if (badFormat != 0) {
        utlPrint(out, " Bad packet format\r\n");
        return;
    }
    utlPrint(out, "\r\n %r", '-', 75);
    const uint8_t *b = view.body;
    const uint32_t n = view.body != nullptr ? view.bodyBytes : 0;
    auto pastEnd = [out]() { utlPrint(out, "\r\nError in displaying decoded pkt\r\n"); };
    uint32_t at = 0;
    bool atStart = true;
    for (;;) {
        if (at + 1 < n && b[at] == 0 && b[at + 1] == 0)
            break;
        if (at >= n)
            return pastEnd();
        uint8_t octet = b[at++];
        bool first = atStart;
        uint8_t type = octet;
        if (!atStart && octet == 0) {
            if (at >= n)
                return pastEnd();
            type = b[at++];
            first = true;
        }
        atStart = false;
        uint32_t length = octet;
        if (first) {
            if (at >= n)
                return pastEnd();
            length = b[at++];
        }
        if (at >= n)
            return pastEnd();
        const uint8_t event = b[at++];
        const uint32_t valueBytes = length > 2 ? length - 2 : 0;
        if (at + valueBytes > n)
            return pastEnd();
        if (first)
            utlPrint(out, "\r\n Attr. Type: %U   ", static_cast<uint32_t>(type), -3);
        else
            utlPrint(out, "\r\n                   ");
        utlPrint(out, "Event: %s    Value: ", eventText_f(event));
        if (app->callbacks->printPduValue != nullptr)
            app->callbacks->printPduValue(out, valueBytes, b + at);
        at += valueBytes;
    }
    utlPrint(out, "\r\n %r\r\n", '-', 75);
}
