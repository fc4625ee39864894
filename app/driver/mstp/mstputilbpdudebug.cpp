// The message decode of the BPDU debug output: the fields of a sent or
// received BPDU, line by line. A received frame comes from outside, so a
// group of fields is printed only when the frame's view holds all of it:
// the common part from 35 octets, the MST part from 102, and only the MSTI
// messages that are there in full.
#include <algorithm>
#include <cstring>

#include "mstpbpduint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t RULE = 76;
constexpr uint32_t MAC_TEXT_SIZE = 24;
constexpr uint32_t DOT = '.';
constexpr uint32_t PRIORITY_WIDTH = 5;
constexpr int32_t COST_WIDTH = -10;
constexpr int32_t SMALL_WIDTH = -3;
constexpr int32_t MSTI_ID_WIDTH = -4;
// Dots after the labels of the configuration identifier, so the values line up.
constexpr uint32_t DOTS_NAME = 15;
constexpr uint32_t DOTS_FORMAT = 18;
constexpr uint32_t DOTS_REVISION = 19;
constexpr uint32_t DOTS_DIGEST = 13;

const char *flag_f(uint8_t flags, uint8_t bit)
{
    return (flags & bit) != 0 ? "Set    " : "Not Set";
}

const char *role_f(uint8_t flags)
{
    switch (flags & MSTP_FLAG_ROLE_MASK) {
    case MSTP_FLAG_ROLE_DESIGNATED:
        return "Designated";
    case MSTP_FLAG_ROLE_ROOT:
        return "Root      ";
    case MSTP_FLAG_ROLE_ALT_BACKUP:
        return "Alt/Backup";
    default:
        return "Not set   ";
    }
}

const char *type_f(uint8_t type)
{
    switch (type) {
    case MSTP_TYPE_CONFIG:
        return "Config";
    case MSTP_TYPE_RST:
    case MSTP_TYPE_MST:
        return "RST   ";
    default:
        return "TCN   ";
    }
}

// The whole seconds of a time field (units of 1/256 second).
uint32_t seconds_f(const uint8_t *p)
{
    return p[0];
}

void common_f(utlPrintHandleT out, const uint8_t *bpdu)
{
    const uint8_t flags = bpdu[MSTP_BPDU_FLAGS_AT];
    utlPrint(out, "\r\n               TC Flag = %s     ", flag_f(flags, MSTP_FLAG_TC));
    utlPrint(out, "\r\n         Proposal Flag = %s   Port role = %s", flag_f(flags, MSTP_FLAG_PROPOSAL), role_f(flags));
    utlPrint(out, "\r\n         Learning Flag = %s Forwarding Flag = %s", flag_f(flags, MSTP_FLAG_LEARNING),
             flag_f(flags, MSTP_FLAG_FORWARDING));
    utlPrint(out, "\r\n        Agreement Flag = %s   ", flag_f(flags, MSTP_FLAG_AGREEMENT));
    if (bpdu[MSTP_BPDU_TYPE_AT] == MSTP_TYPE_CONFIG)
        utlPrint(out, "\r\n         TC ACK Flag = %s   ", flag_f(flags, MSTP_FLAG_TC_ACK));
    utlPrint(out, "\r\n        Root Path Cost = %U         Root Id = %U:%E", mstpGet32(bpdu + MSTP_BPDU_EXT_COST_AT),
             COST_WIDTH, mstpGet16(bpdu + MSTP_BPDU_ROOT_AT), PRIORITY_WIDTH, bpdu + MSTP_BPDU_ROOT_AT + 2);
    utlPrint(out, "\r\n               Port Id = %x          Reg Root Id = %U:%E", mstpGet16(bpdu + MSTP_BPDU_PORT_AT), 4,
             mstpGet16(bpdu + MSTP_BPDU_BRIDGE_AT), PRIORITY_WIDTH, bpdu + MSTP_BPDU_BRIDGE_AT + 2);
    utlPrint(out, "\r\n           Message Age = %U             Max Age = %U", seconds_f(bpdu + MSTP_BPDU_MESSAGE_AGE_AT),
             SMALL_WIDTH, seconds_f(bpdu + MSTP_BPDU_MAX_AGE_AT), SMALL_WIDTH);
    utlPrint(out, "\r\n            Hello Time = %U       Forward Delay = %U", seconds_f(bpdu + MSTP_BPDU_HELLO_AT), SMALL_WIDTH,
             seconds_f(bpdu + MSTP_BPDU_FORWARD_DELAY_AT), SMALL_WIDTH);
}

void configId_f(utlPrintHandleT out, const uint8_t *bpdu)
{
    const auto *name = reinterpret_cast<const char *>(bpdu + MSTP_BPDU_NAME_AT);
    const auto nameLength = static_cast<uint32_t>(strnlen(name, MSTP_BPDU_NAME_SIZE));
    utlPrint(out, "MST Configuration Identification\r\n");
    utlPrint(out, "    Configuration Name %r %W\r\n", DOT, DOTS_NAME, name, nameLength, MSTP_BPDU_NAME_SIZE);
    utlPrint(out, "    Format Selector %r %u\r\n", DOT, DOTS_FORMAT, bpdu[MSTP_BPDU_FORMAT_AT]);
    utlPrint(out, "    Revision Level %r %u\r\n", DOT, DOTS_REVISION, mstpGet16(bpdu + MSTP_BPDU_REVISION_AT));
    utlPrint(out, "    Configuration Digest %r %H\r\n", DOT, DOTS_DIGEST, bpdu + MSTP_BPDU_DIGEST_AT, MSTP_DIGEST_SIZE);
    utlPrint(out, "\r\nCIST Internal root path cost = %U", mstpGet32(bpdu + MSTP_BPDU_INT_COST_AT), COST_WIDTH);
    utlPrint(out, "\r\nCIST Bridge Id               = %U:%E", mstpGet16(bpdu + MSTP_BPDU_CIST_BRIDGE_AT), PRIORITY_WIDTH,
             bpdu + MSTP_BPDU_CIST_BRIDGE_AT + 2);
    utlPrint(out, "\r\nCIST Remaining hops          = %U", bpdu[MSTP_BPDU_HOPS_AT], SMALL_WIDTH);
}

void message_f(utlPrintHandleT out, const uint8_t *msg)
{
    const uint8_t flags = msg[MSTP_MSG_FLAGS_AT];
    const uint32_t root = mstpGet16(msg + MSTP_MSG_ROOT_AT);
    utlPrint(out, "\r\n                    TC Flag  = %s     ", flag_f(flags, MSTP_FLAG_TC));
    utlPrint(out, "\r\n               Proposal Flag = %s               Port role = %s", flag_f(flags, MSTP_FLAG_PROPOSAL),
             role_f(flags));
    utlPrint(out, "\r\n               Learning Flag = %s         Forwarding Flag = %s", flag_f(flags, MSTP_FLAG_LEARNING),
             flag_f(flags, MSTP_FLAG_FORWARDING));
    utlPrint(out, "\r\n              Agreement Flag = %s             Master Flag = %s", flag_f(flags, MSTP_FLAG_AGREEMENT),
             flag_f(flags, MSTP_FLAG_MASTER));
    utlPrint(out, "\r\n       MSTI Regional root Id = %x:%E", root, 4, msg + MSTP_MSG_ROOT_AT + 2);
    utlPrint(out, "\r\nMSTID component of Regional root Id                             = %U", root & MSTP_MSG_MSTI_ID_MASK,
             MSTI_ID_WIDTH);
    utlPrint(out, "\r\nMSTI Internal root path cost = %U  MSTI Bridge priority = %U", mstpGet32(msg + MSTP_MSG_COST_AT),
             COST_WIDTH, msg[MSTP_MSG_BRIDGE_PRIORITY_AT], SMALL_WIDTH);
    utlPrint(out, "\r\n          MSTI Port priority = %U        MSTI Remaining hops = %U", msg[MSTP_MSG_PORT_PRIORITY_AT],
             SMALL_WIDTH, msg[MSTP_MSG_HOPS_AT], SMALL_WIDTH);
}

// The MSTI messages the version 3 length announces that the view holds whole.
uint32_t messagesHeld_f(const mstpBpduViewT &view)
{
    const uint32_t v3Length = mstpGet16(view.bpdu + MSTP_BPDU_V3_LENGTH_AT);
    if (v3Length < MSTP_V3_LENGTH_BASE)
        return 0;
    const uint32_t announced = (v3Length - MSTP_V3_LENGTH_BASE) / MSTP_MSTI_MSG_SIZE;
    return std::min(announced, (view.length - MSTP_BPDU_MST_BASE_SIZE) / MSTP_MSTI_MSG_SIZE);
}

}  // namespace

void mstpBpduDebugDecode(utlPrintHandleT out, absPortNumT port, const uint8_t *frame, uint32_t frameLength,
                         uint32_t direction)
{
    mstpBpduViewT view{};
    mstpBpduViewMake(frame, frameLength, &view);
    utlPrint(out, "%r\r\n", '-', RULE);
    utlPrint(out, "\r\n\r\nMSTP Port = %P %s:", switchPortGetDisplayNum(port), direction == MSTP_BPDU_OUT ? "Out" : "In");
    if (view.length < MSTP_BPDU_TCN_SIZE)
        return;
    const uint8_t *bpdu = view.bpdu;
    const uint8_t type = bpdu[MSTP_BPDU_TYPE_AT];
    char source[MAC_TEXT_SIZE] = "Local";
    if (direction != MSTP_BPDU_OUT)
        utlSnprint(source, sizeof(source), "%E", frame + MSTP_FRAME_SOURCE_AT);
    utlPrint(out, "              Msg Type = %s             Source = %s", type_f(type), source);
    if (type != MSTP_TYPE_CONFIG && type != MSTP_TYPE_RST && type != MSTP_TYPE_MST)
        return;
    if (view.length < MSTP_BPDU_CONFIG_SIZE)
        return;
    common_f(out, bpdu);
    if (view.length < MSTP_BPDU_MST_BASE_SIZE)
        return;
    configId_f(out, bpdu);
    const uint32_t messages = messagesHeld_f(view);
    for (uint32_t i = 0; i < messages; ++i)
        message_f(out, bpdu + MSTP_BPDU_MSTI_AT + MSTP_MSTI_MSG_SIZE * i);
}
