// Writing the relay's option 82 into a request: behind the last option
// (over trailing pads and the end option), the message made up to 300
// bytes, and nothing written when the option would take the message past
// the 1472 bytes one datagram carries.
#include <cstring>

#include "bootpint.h"
#include "dhcpint.h"
#include "ip.h"
#include "ipgip.h"

namespace {

constexpr const char *PREFIX_f = "Option_82_Info: ";
constexpr uint32_t OPTION_MAX_f = 2 + BOOTP_CIRCUIT_ID_SIZE + 2 + BOOTP_REMOTE_ID_SIZE + 2 + BOOTP_SUBSCRIBER_ID_MAX + 1;
constexpr uint32_t DUMP_BYTES_PER_LINE_f = 20;

struct optionT {
    uint8_t bytes[OPTION_MAX_f];
    uint32_t size;  // the end option included
};

void dumpLine_f(uint32_t dump, const char *format, uint32_t tag)
{
    if (dump == 0)
        return;
    bootpInfo(PREFIX_f);
    bootpInfo(format, tag, 8u);
}

// Where the option goes: where the walk of the options stopped (the end
// option, the message's end, or an option that does not fit in the
// message, which is cut off), or the first of the pads that lead up to it.
uint32_t insertionPoint_f(const uint8_t *message, uint32_t length)
{
    uint32_t pads = 0;
    const uint32_t at = bootpOptionsEnd(message, length, &pads);
    return pads != 0 ? pads : at;
}

void put_f(optionT *option, uint8_t byte)
{
    option->bytes[option->size++] = byte;
}

void build_f(uint32_t tag, const bootpOption82InfoT *info, uint32_t dump, optionT *option)
{
    option->size = 0;
    put_f(option, DHCP_OPT_RELAY_AGENT);
    put_f(option, 0);  // the length, set when the option is placed
    if ((info->flags & BOOTP_O82_CIRCUIT_ID) != 0) {
        dumpLine_f(dump, "[%x] Inserting Sub-option CircuitID\r\n", tag);
        const uint32_t vid = ipIfIdNumber(info->interfaceId) & BOOTP_VID_MASK;
        const uint32_t number = switchPortGetDisplayNum(info->port) & 0xFFFF;
        for (const uint32_t byte : {uint32_t{BOOTP_SUB_CIRCUIT_ID}, BOOTP_CIRCUIT_ID_SIZE, 0u,
                                    BOOTP_CIRCUIT_ID_SIZE - 2, vid >> 8, vid, number >> 8, number})
            put_f(option, static_cast<uint8_t>(byte));
    }
    if ((info->flags & BOOTP_O82_REMOTE_ID) != 0) {
        dumpLine_f(dump, "[%x] Inserting Sub-option RemoteID\r\n", tag);
        for (const uint32_t byte : {uint32_t{BOOTP_SUB_REMOTE_ID}, BOOTP_REMOTE_ID_SIZE, 0u, BOOTP_REMOTE_ID_SIZE - 2})
            put_f(option, static_cast<uint8_t>(byte));
        for (const uint8_t byte : info->remoteId)
            put_f(option, byte);
    }
    const size_t idLength = strnlen(info->subscriberId, sizeof info->subscriberId);
    if ((info->flags & BOOTP_O82_SUBSCRIBER_ID) != 0 && idLength <= BOOTP_SUBSCRIBER_ID_MAX) {
        dumpLine_f(dump, "[%x] Inserting Sub-option SubscriberID\r\n", tag);
        put_f(option, BOOTP_SUB_SUBSCRIBER_ID);
        put_f(option, static_cast<uint8_t>(idLength));
        for (size_t k = 0; k < idLength; ++k)
            put_f(option, static_cast<uint8_t>(info->subscriberId[k]));
    }
    put_f(option, DHCP_OPT_END);
    option->bytes[1] = static_cast<uint8_t>(option->size - 3);
}

void dump_f(uint32_t tag, const optionT *option)
{
    bootpInfo(PREFIX_f);
    bootpInfo("[%x] Inserted Option 82 (length %u):", tag, 8u, option->size - 1);
    for (uint32_t k = 0; k + 1 < option->size; ++k) {
        if (k % DUMP_BYTES_PER_LINE_f == 0)
            bootpInfo("\r\n  ");
        bootpInfo("%x ", static_cast<uint32_t>(option->bytes[k]), 2u);
    }
    bootpInfo("\r\n");
}

}  // namespace

uint32_t bootpOption82Insert(uint32_t tag, uint8_t *message, uint32_t *length, const bootpOption82InfoT *info,
                             uint32_t dump)
{
    dumpLine_f(dump, "[%x] Inserting Option 82...\r\n", tag);
    if (*length < DHCP_OFF_OPTIONS || *length > IP_UDP_DATA_MAX)
        return 0;
    uint32_t at = insertionPoint_f(message, *length);
    optionT option{};
    build_f(tag, info, dump, &option);
    uint32_t total = at + option.size;
    if (total > IP_UDP_DATA_MAX) {
        bootpOption82Reason(BOOTP_REASON_EXCEEDS_MTU);
        return 0;
    }
    // A short message is made up to the BOOTP size with pads in front of
    // the option, so that the option and the end close it.
    if (total < BOOTP_MESSAGE_MIN) {
        const uint32_t pads = BOOTP_MESSAGE_MIN - total;
        std::memset(message + at, DHCP_OPT_PAD, pads);
        at += pads;
        total = BOOTP_MESSAGE_MIN;
    }
    std::memcpy(message + at, option.bytes, option.size);
    *length = total;
    if (dump != 0)
        dump_f(tag, &option);
    return 1;
}
