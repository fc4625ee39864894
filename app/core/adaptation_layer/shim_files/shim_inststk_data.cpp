// Encoding and checking of the "ConfigData" record.
#include "shim_inststk_data.h"

#include <cstring>

#include "stkapi.h"

namespace {

constexpr uint32_t OFF_SENDING = 0;
constexpr uint32_t OFF_ORIGINATOR = 4;
constexpr uint32_t OFF_DEVICE = 8;
constexpr uint32_t OFF_REQUEST = 12;
constexpr uint32_t OFF_BLOCK = 16;
constexpr uint32_t OFF_FILE = 20;
constexpr uint32_t OFF_BLOCKS_IN_OUTPUT = 280;
constexpr uint32_t OFF_LENGTH = 284;
constexpr uint32_t OFF_TAG = 304;

void put32_f(uint8_t *out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

uint32_t get32_f(const uint8_t *in)
{
    return static_cast<uint32_t>(in[0]) << 24 | static_cast<uint32_t>(in[1]) << 16 |
           static_cast<uint32_t>(in[2]) << 8 | in[3];
}

bool hostValid_f(uint32_t host) { return host >= 1 && host <= STK_HOST_MAX; }

}  // namespace

uint32_t instStkBlockEncode(const instStkBlockT &block, uint8_t *out)
{
    const uint32_t length = block.dataLength <= INST_STK_BLOCK_MAX ? block.dataLength : INST_STK_BLOCK_MAX;
    std::memset(out, 0, INST_STK_DATA_HEADER_SIZE);
    put32_f(out + OFF_SENDING, block.sendingHost);
    put32_f(out + OFF_ORIGINATOR, block.originatorHost);
    put32_f(out + OFF_DEVICE, block.outputDevice);
    put32_f(out + OFF_REQUEST, block.requestId);
    put32_f(out + OFF_BLOCK, block.blockNumber);
    std::memcpy(out + OFF_FILE, block.targetFile, strnlen(block.targetFile, INST_STK_FILE_NAME_SIZE - 1));
    put32_f(out + OFF_BLOCKS_IN_OUTPUT, block.blocksInOutput);
    put32_f(out + OFF_LENGTH, length);
    put32_f(out + OFF_TAG, INST_STK_TAG);
    if (length != 0)
        std::memcpy(out + INST_STK_DATA_HEADER_SIZE, block.data, length);
    return INST_STK_DATA_HEADER_SIZE + length;
}

instStkDecodeT instStkBlockDecode(std::span<const uint8_t> record, instStkBlockT *block)
{
    if (record.size() < INST_STK_DATA_HEADER_SIZE)
        return instStkDecodeT::SHORT;
    const uint8_t *in = record.data();
    if (get32_f(in + OFF_TAG) != INST_STK_TAG)
        return instStkDecodeT::BAD_TAG;
    *block = instStkBlockT{};
    block->dataLength = get32_f(in + OFF_LENGTH);
    block->blocksInOutput = get32_f(in + OFF_BLOCKS_IN_OUTPUT);
    if (block->dataLength > INST_STK_BLOCK_MAX || block->dataLength != record.size() - INST_STK_DATA_HEADER_SIZE ||
        (block->dataLength == 0 && block->blocksInOutput == 0))
        return instStkDecodeT::BAD_LENGTH;
    block->sendingHost = get32_f(in + OFF_SENDING);
    block->originatorHost = get32_f(in + OFF_ORIGINATOR);
    if (!hostValid_f(block->sendingHost) || !hostValid_f(block->originatorHost))
        return instStkDecodeT::BAD_HOST;
    if (std::memchr(in + OFF_FILE, '\0', INST_STK_FILE_NAME_SIZE) == nullptr)
        return instStkDecodeT::BAD_NAME;
    std::memcpy(block->targetFile, in + OFF_FILE, INST_STK_FILE_NAME_SIZE);
    block->outputDevice = get32_f(in + OFF_DEVICE);
    block->requestId = get32_f(in + OFF_REQUEST);
    block->blockNumber = get32_f(in + OFF_BLOCK);
    block->data = in + INST_STK_DATA_HEADER_SIZE;
    return instStkDecodeT::OK;
}

const char *instStkDecodeName(instStkDecodeT result)
{
    switch (result) {
    case instStkDecodeT::OK:
        return "ok";
    case instStkDecodeT::SHORT:
        return "record too short";
    case instStkDecodeT::BAD_TAG:
        return "magic number is invalid";
    case instStkDecodeT::BAD_LENGTH:
        return "data length does not match the record";
    case instStkDecodeT::BAD_HOST:
        return "invalid host";
    case instStkDecodeT::BAD_NAME:
        return "target file name not terminated";
    }
    return "unknown";
}
