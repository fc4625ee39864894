// One NEW router log protocol datagram on the wire: "SRLP", the block
// length, the scrambled block, its checksum and the password digest, sent
// from UDP port 5023 to port 5023.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "ip.h"
#include "logint.h"
#include "mono.h"
#include "utlstr.h"

namespace {

constexpr std::array<uint8_t, 4> MAGIC{'S', 'R', 'L', 'P'};
constexpr uint32_t LENGTH_OFFSET = 4;
constexpr uint32_t BLOCK_OFFSET = 8;
constexpr uint32_t CHECKSUM_SIZE = 4;
constexpr uint32_t SEED_MAX = 255;

uint8_t seed_f = LOG_ROUTER_SEED_DEFAULT;

}  // namespace

void logRouterSeedSet(uint8_t seed)
{
    seed_f = seed;
}

uint8_t logRouterSeedGet()
{
    return seed_f;
}

// The setting: a decimal or 0x-prefixed value of 0..255 in the environment
// variable, else the default.
void logRouterSeedLoad()
{
    seed_f = LOG_ROUTER_SEED_DEFAULT;
    const char *text = std::getenv(LOG_ROUTER_SEED_VARIABLE);
    if (text == nullptr || text[0] == '\0')
        return;
    char *end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 0);
    if (*end == '\0' && value <= SEED_MAX)
        seed_f = static_cast<uint8_t>(value);
}

uint32_t logRouterSend(uint32_t server, const logRecordT *record, const logRouterAckBodyT *ack,
                       const char *password, uint32_t definition, uint32_t sequence)
{
    if (ipIsEnabled() == 0 || monoAppBufferFreeCountGet() < monoAppBufferLevel2Get())
        return 0;
    auto *buffer = static_cast<uint8_t *>(monoAppBufferGet());
    uint8_t *data = buffer + IP_UDP_DATA_OFFSET;
    const uint32_t room = IP_UDP_DATA_MAX - BLOCK_OFFSET - CHECKSUM_SIZE - LOG_ROUTER_DIGEST_SIZE;
    const std::span<uint8_t> block(data + BLOCK_OFFSET, room);
    const uint32_t length = record != nullptr ? logRouterBlockEncodeRecord(record, definition, sequence, block)
                                              : logRouterBlockEncodeAck(ack, block);
    if (length == 0) {
        monoAppBufferFree(buffer);
        return 0;
    }
    std::copy(MAGIC.begin(), MAGIC.end(), data);
    utlBytesPutU32(data + LENGTH_OFFSET, length);
    logRouterScramble(block.first(length), seed_f);
    const uint32_t checksum = logRouterChecksum(block.first(length));
    utlBytesPutU32(data + BLOCK_OFFSET + length, checksum);
    logRouterDigest(server, checksum, password,
                    std::span<uint8_t, LOG_ROUTER_DIGEST_SIZE>(data + BLOCK_OFFSET + length + CHECKSUM_SIZE,
                                                               LOG_ROUTER_DIGEST_SIZE));
    const uint32_t total = BLOCK_OFFSET + length + CHECKSUM_SIZE + LOG_ROUTER_DIGEST_SIZE;
    // A refused datagram's buffer is given back by the send itself.
    if (ipUdpSendPkt(buffer, server, LOG_ROUTER_NEW_PORT, LOG_ROUTER_NEW_PORT, total, 0, nullptr, nullptr) == 0)
        return 0;
    monoAppBufferFree(buffer);
    return 1;
}
