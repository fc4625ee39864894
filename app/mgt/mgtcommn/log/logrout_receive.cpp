// Reception of the router log protocol: NEW datagrams on UDP port 5023
// (records from other units, and the acknowledgements of ours) and OLD
// text messages on port 5024. Every read is bounded by the datagram and by
// the lengths inside it; what does not hold together is dropped and counted.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "ip.h"
#include "logint.h"
#include "utlstr.h"

namespace {

constexpr std::array<uint8_t, 4> NEW_MAGIC{'S', 'R', 'L', 'P'};
constexpr uint32_t NEW_LENGTH_OFFSET = 4;
constexpr uint32_t NEW_BLOCK_OFFSET = 8;
constexpr uint32_t NEW_CHECKSUM_SIZE = 4;
constexpr uint32_t NEW_FRAME_SIZE = NEW_BLOCK_OFFSET + NEW_CHECKSUM_SIZE + LOG_ROUTER_DIGEST_SIZE;

constexpr std::array<uint8_t, 6> OLD_HEADER{0x05, 0x67, 0x06, 0x11, 1, 1};
constexpr uint32_t OLD_LENGTH_OFFSET = 6;
constexpr uint32_t OLD_TEXT_OFFSET = 8;
constexpr uint32_t OLD_SEQUENCE_OFFSET = 10;  // two hexadecimal digits in the text
constexpr uint32_t OLD_TEXT_MIN = OLD_SEQUENCE_OFFSET + 2;
constexpr char SOURCE_NAME[] = "logrout";

// The parts of a NEW datagram once its frame has been checked.
struct newFrameT {
    std::span<const uint8_t> scrambled;
    uint32_t checksum;
    std::span<const uint8_t> digest;
};

uint32_t newFrameParse_f(const uint8_t *data, uint32_t length, newFrameT *frame)
{
    if (length < NEW_FRAME_SIZE || !std::equal(NEW_MAGIC.begin(), NEW_MAGIC.end(), data))
        return 0;
    uint32_t blockLength = 0;
    utlBytesGetU32(data + NEW_LENGTH_OFFSET, &blockLength);
    if (blockLength > length - NEW_FRAME_SIZE)
        return 0;
    frame->scrambled = std::span<const uint8_t>(data + NEW_BLOCK_OFFSET, blockLength);
    utlBytesGetU32(data + NEW_BLOCK_OFFSET + blockLength, &frame->checksum);
    frame->digest =
        std::span<const uint8_t>(data + NEW_BLOCK_OFFSET + blockLength + NEW_CHECKSUM_SIZE, LOG_ROUTER_DIGEST_SIZE);
    return logRouterChecksum(frame->scrambled) == frame->checksum ? 1 : 0;
}

// With a password the digest must be the one over it; without, any is taken.
bool digestMatches_f(const newFrameT &frame, uint32_t destination, const char *password)
{
    if (password[0] == '\0')
        return true;
    std::array<uint8_t, LOG_ROUTER_DIGEST_SIZE> expected{};
    logRouterDigest(destination, frame.checksum, password, expected);
    return std::equal(expected.begin(), expected.end(), frame.digest.begin());
}

uint32_t newMessageTake_f(const newFrameT &frame, logRecordT *record, const logRouterAckBodyT &ack,
                          uint32_t source, uint32_t destination)
{
    const logReceiveEntryT *entry = logReceiveFind(source);
    if (logReceiveAccept(entry, LOG_PROTOCOL_NEW) == 0 || !digestMatches_f(frame, destination, entry->password)) {
        ++logProtocolCounters_g.newRejected;
        return 0;
    }
    ++logProtocolCounters_g.newReceived;
    record->origin = source;
    logRecordDispatch(record);
    logRouterAckQueue(LOG_ROUTER_ACK_NEW, &ack, source);
    return 1;
}

// An acknowledgement counts only from the definition's server, with the
// digest over its password when it has one, naming a record that is still
// in its store with the same id, time, type and subtype.
uint32_t newAckTake_f(const newFrameT &frame, const logRouterAckBodyT &ack, uint32_t source, uint32_t destination)
{
    ++logProtocolCounters_g.newAcksReceived;
    const logRouterDefT *definition = logRouterDefGet(ack.definition);
    const logRouterStoreOpsT *store = logRouterStoreOpsGet();
    logRecordT stored{};
    const bool matches = definition != nullptr && store != nullptr && source == definition->server &&
                         digestMatches_f(frame, destination, definition->password) &&
                         store->find(ack.definition, ack.sequence, &stored) != 0 && stored.messageId == ack.messageId &&
                         stored.timeOfDay == ack.timeOfDay && stored.type == ack.type && stored.subtype == ack.subtype;
    if (!matches) {
        ++logProtocolCounters_g.newAcksRejected;
        return 0;
    }
    store->remove(ack.definition, ack.sequence);
    logRouterPendingRemove(ack.definition, ack.sequence);
    return 1;
}

int32_t hexDigit_f(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The message of an OLD text: from the first character after the first
// ":" that follows the first space (blanks skipped), else the whole text,
// up to the first control character.
std::string_view oldMessage_f(std::string_view text)
{
    const size_t end = std::find_if(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; }) -
                       text.begin();
    text = text.substr(0, end);
    const size_t space = text.find(' ');
    const size_t colon = space == std::string_view::npos ? space : text.find(':', space);
    if (colon == std::string_view::npos)
        return text;
    const size_t start = text.find_first_not_of(' ', colon + 1);
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

}  // namespace

uint32_t logRouterReceiveNew(const uint8_t *data, uint32_t length, uint32_t source, uint32_t destination,
                             uint16_t sourcePort, uint16_t destinationPort)
{
    if (logGlobal_g.receptionEnabled == 0)
        return 0;
    newFrameT frame{};
    uint8_t kind = 0;
    logRecordT record{};
    logRouterAckBodyT ack{};
    bool wellFormed = data != nullptr && sourcePort == LOG_ROUTER_NEW_PORT && destinationPort == LOG_ROUTER_NEW_PORT &&
                      newFrameParse_f(data, length, &frame) != 0;
    if (wellFormed) {
        std::vector<uint8_t> block(frame.scrambled.begin(), frame.scrambled.end());
        logRouterScramble(block, logRouterSeedGet());
        wellFormed = logRouterBlockDecode(block, &kind, &record, &ack) != 0;
    }
    if (!wellFormed) {
        ++logProtocolCounters_g.newDropped;
        return 0;
    }
    if (kind == LOG_ROUTER_KIND_MESSAGE)
        return newMessageTake_f(frame, &record, ack, source, destination);
    return newAckTake_f(frame, ack, source, destination);
}

uint32_t logRouterReceiveOld(const uint8_t *data, uint32_t length, uint32_t source, uint32_t,
                             uint16_t sourcePort, uint16_t destinationPort)
{
    if (logGlobal_g.receptionEnabled == 0)
        return 0;
    uint16_t textLength = 0;
    const bool framed = data != nullptr && sourcePort == LOG_ROUTER_OLD_PORT &&
                        destinationPort == LOG_ROUTER_OLD_PORT && length >= OLD_TEXT_OFFSET &&
                        std::equal(OLD_HEADER.begin(), OLD_HEADER.end(), data);
    if (framed)
        utlBytesGetU16(data + OLD_LENGTH_OFFSET, &textLength);
    const uint8_t *text = framed ? data + OLD_TEXT_OFFSET : nullptr;
    const bool wellFormed = framed && textLength <= length - OLD_TEXT_OFFSET && textLength >= OLD_TEXT_MIN &&
                            hexDigit_f(text[OLD_SEQUENCE_OFFSET]) >= 0 && hexDigit_f(text[OLD_SEQUENCE_OFFSET + 1]) >= 0;
    if (!wellFormed) {
        ++logProtocolCounters_g.oldDropped;
        return 0;
    }
    if (logReceiveAccept(logReceiveFind(source), LOG_PROTOCOL_OLD) == 0) {
        ++logProtocolCounters_g.oldRejected;
        return 0;
    }
    ++logProtocolCounters_g.oldReceived;
    const std::string_view message = oldMessage_f({reinterpret_cast<const char *>(text), textLength});
    std::array<char, LOG_RECORD_TEXT_SIZE> kept{};
    message.copy(kept.data(), kept.size() - 1);
    logMessageGenerate(SOURCE_NAME, __LINE__, LOG_MODULE_LOG, 0, 0, 0, "", 0, source, "%s", kept.data());
    logRouterAckBodyT ack{};
    ack.sequence = static_cast<uint32_t>(hexDigit_f(text[OLD_SEQUENCE_OFFSET]) * 16 +
                                         hexDigit_f(text[OLD_SEQUENCE_OFFSET + 1]));
    logRouterAckQueue(LOG_ROUTER_ACK_OLD, &ack, source);
    return 1;
}

uint32_t logRouterUdpReceiveNew(const uint8_t *ipHeader, uint32_t, uint32_t, void *)
{
    const ipUdpDatagramT d = ipUdpDatagramOf(ipHeader);
    return logRouterReceiveNew(d.data, d.length, d.source, d.destination, d.sourcePort, d.destinationPort);
}

uint32_t logRouterUdpReceiveOld(const uint8_t *ipHeader, uint32_t, uint32_t, void *)
{
    const ipUdpDatagramT d = ipUdpDatagramOf(ipHeader);
    return logRouterReceiveOld(d.data, d.length, d.source, d.destination, d.sourcePort, d.destinationPort);
}
