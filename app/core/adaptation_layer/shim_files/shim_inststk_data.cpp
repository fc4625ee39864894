// Encoding and checking of the "ConfigData" record.
#include "shim_inststk_data.h"

#include <cstring>

#include "stkpktint.h"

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

bool hostValid_f(uint32_t host) { return host >= 1 && host <= STK_HOST_MAX; }

}  // namespace

uint32_t instStkBlockEncode(const instStkBlockT &block, uint8_t *out)
{
    const uint32_t length = block.dataLength <= INST_STK_BLOCK_MAX ? block.dataLength : INST_STK_BLOCK_MAX;
    std::memset(out, 0, INST_STK_DATA_HEADER_SIZE);
    stkPktPut32(out + OFF_SENDING, block.sendingHost);
    stkPktPut32(out + OFF_ORIGINATOR, block.originatorHost);
    stkPktPut32(out + OFF_DEVICE, block.outputDevice);
    stkPktPut32(out + OFF_REQUEST, block.requestId);
    stkPktPut32(out + OFF_BLOCK, block.blockNumber);
    std::memcpy(out + OFF_FILE, block.targetFile, strnlen(block.targetFile, INST_STK_FILE_NAME_SIZE - 1));
    stkPktPut32(out + OFF_BLOCKS_IN_OUTPUT, block.blocksInOutput);
    stkPktPut32(out + OFF_LENGTH, length);
    stkPktPut32(out + OFF_TAG, INST_STK_TAG);
    if (length != 0)
        std::memcpy(out + INST_STK_DATA_HEADER_SIZE, block.data, length);
    return INST_STK_DATA_HEADER_SIZE + length;
}

instStkDecodeT instStkBlockDecode(std::span<const uint8_t> record, instStkBlockT *block)
{
    if (record.size() < INST_STK_DATA_HEADER_SIZE)
        return instStkDecodeT::SHORT;
    const uint8_t *in = record.data();
    if (stkPktGet32(in + OFF_TAG) != INST_STK_TAG)
        return instStkDecodeT::BAD_TAG;
    *block = instStkBlockT{};
    block->dataLength = stkPktGet32(in + OFF_LENGTH);
    block->blocksInOutput = stkPktGet32(in + OFF_BLOCKS_IN_OUTPUT);
    if (block->dataLength > INST_STK_BLOCK_MAX || block->dataLength != record.size() - INST_STK_DATA_HEADER_SIZE ||
        (block->dataLength == 0 && block->blocksInOutput == 0))
        return instStkDecodeT::BAD_LENGTH;
    block->sendingHost = stkPktGet32(in + OFF_SENDING);
    block->originatorHost = stkPktGet32(in + OFF_ORIGINATOR);
    if (!hostValid_f(block->sendingHost) || !hostValid_f(block->originatorHost))
        return instStkDecodeT::BAD_HOST;
    if (std::memchr(in + OFF_FILE, '\0', INST_STK_FILE_NAME_SIZE) == nullptr)
        return instStkDecodeT::BAD_NAME;
    std::memcpy(block->targetFile, in + OFF_FILE, INST_STK_FILE_NAME_SIZE);
    block->outputDevice = stkPktGet32(in + OFF_DEVICE);
    block->requestId = stkPktGet32(in + OFF_REQUEST);
    block->blockNumber = stkPktGet32(in + OFF_BLOCK);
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
