// The debug prints of ring frames: the MSG decode of the fields and the PKT
// dump of the first bytes, and the names of message types and states.
#include "switrunk.h"
#include "utlsprint.h"
#include "zoltint.h"

namespace {

constexpr const char *TYPE_NAMES[] = {"HEALTH", "RING-UP-FLUSH-FDB", "RING-DOWN-FLUSH-FDB", "LINK-DOWN"};
constexpr const char *STATE_NAMES[] = {"IDLE", "COMPLETE", "FAILED", "LINK-UP",
                                       "LINK-DOWN", "PRE-FORWARDING"};
constexpr uint32_t RULE_WIDTH = 76;
constexpr uint32_t NAME_WIDTH = 20;
constexpr uint32_t VALUE_WIDTH = static_cast<uint32_t>(-5);  // left in five columns

const char *direction_f(uint32_t direction) { return direction == ZOLT_DIR_TX ? "Tx" : "Rx"; }

// The port a print shows: a trunk member as its trunk's first port.
absPortNumT shownPort_f(absPortNumT port)
{
    absPortNumT first = port;
    return switchPortGetTrunk(port) != nullptr && switchPortGetTrunkFirstPort(port, &first) != 0 ? first : port;
}

// The header of a print: a trunk member with its trunk's first port.
void header_f(utlPrintHandleT out, absPortNumT port, uint32_t direction, const char *trunkFormat,
              const char *portFormat)
{
    const absPortNumT shown = shownPort_f(port);
    if (shown != port)
        utlPrint(out, trunkFormat, switchPortGetDisplayNum(shown), switchPortGetDisplayNum(port),
                 direction_f(direction));
    else
        utlPrint(out, portFormat, switchPortGetDisplayNum(port), direction_f(direction));
}

}  // namespace

const char *zoltMsgTypeName(uint32_t type, char buffer[12])
{
    if (type >= ZOLT_MSG_HEALTH && type <= ZOLT_MSG_LINK_DOWN)
        return TYPE_NAMES[type - ZOLT_MSG_HEALTH];
    utlSnprint(buffer, 12, "%u", type);
    return buffer;
}

const char *zoltStateName(uint32_t state, char buffer[12])
{
    if (state < ZOLT_STATE_COUNT)
        return STATE_NAMES[state];
    utlSnprint(buffer, 12, "%u", state);
    return buffer;
}

void zoltPktDebugDecode(const zoltDomainT *domain, const switchPktT *packet, absPortNumT port, uint32_t direction)
{
    if ((domain->debugFlags & ZOLT_DEBUG_MSG) == 0 || packet == nullptr || packet->data == nullptr ||
        packet->length < ZOLT_FRAME_SIZE)
        return;
    const utlPrintHandleT out = static_cast<utlPrintHandleT>(domain->debugOutput);
    header_f(out, port, direction, "\r\n\r\n ZOLT Port%P (trunk port %P) %s: ", "\r\n\r\n ZOLT Port%P %s:");
    const uint8_t *frame = packet->data;
    char typeBuffer[12];
    char stateBuffer[12];
    utlPrint(out, "\r\n %r", '-', RULE_WIDTH);
    utlPrint(out, "\r\n          TYPE = %w      STATE = %w", zoltMsgTypeName(frame[ZOLT_OFF_TYPE], typeBuffer),
             NAME_WIDTH, zoltStateName(frame[ZOLT_OFF_STATE], stateBuffer), NAME_WIDTH);
    utlPrint(out, "\r\n     CTRL VLAN = %U                    SYSTEM = %E",
             static_cast<uint32_t>(zoltGet16(frame, ZOLT_OFF_CTRL_VLAN)), VALUE_WIDTH, frame + ZOLT_OFF_SYSTEM_MAC);
    utlPrint(out, "\r\n    HELLO TIME = %U                 FAIL TIME = %U",
             static_cast<uint32_t>(zoltGet16(frame, ZOLT_OFF_HELLO_TIME)), VALUE_WIDTH,
             static_cast<uint32_t>(zoltGet16(frame, ZOLT_OFF_FAIL_TIME)), VALUE_WIDTH);
    utlPrint(out, "\r\n     HELLO SEQ = %U", static_cast<uint32_t>(zoltGet16(frame, ZOLT_OFF_HELLO_SEQ)), VALUE_WIDTH);
    utlPrint(out, "\r\n %r", '-', RULE_WIDTH);
}

void zoltPktDebugDump(const zoltDomainT *domain, const switchPktT *packet, absPortNumT port, uint32_t direction)
{
    if ((domain->debugFlags & ZOLT_DEBUG_PKT) == 0 || packet == nullptr || packet->data == nullptr)
        return;
    const utlPrintHandleT out = static_cast<utlPrintHandleT>(domain->debugOutput);
    header_f(out, port, direction, "\r\nZOLT Port%P (trunk port %P) %s: ", "\r\nZOLT Port%P %s: ");
    const uint32_t count = packet->length < ZOLT_PKT_DUMP_MAX ? packet->length : ZOLT_PKT_DUMP_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        if (i % 4 == 0)
            utlPrint(out, " ");
        utlPrint(out, "%x", static_cast<uint32_t>(packet->data[i]), 2u);
    }
}
