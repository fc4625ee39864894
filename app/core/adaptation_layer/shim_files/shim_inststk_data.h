// The "ConfigData" stack record (type 9): one block of a unit's
// configuration output on its way to the unit that asked for it. A wire
// format, big-endian.
#pragma once

#include <cstdint>
#include <span>

inline constexpr uint32_t INST_STK_DATA_HEADER_SIZE = 308;
inline constexpr uint32_t INST_STK_BLOCK_MAX = 900;
inline constexpr uint32_t INST_STK_DATA_RECORD_MAX = INST_STK_DATA_HEADER_SIZE + INST_STK_BLOCK_MAX;
inline constexpr uint32_t INST_STK_FILE_NAME_SIZE = 260;
inline constexpr uint32_t INST_STK_TAG = 0x494e5354;  // "INST"
// The output device of a block whose output goes to a file.
inline constexpr uint32_t INST_STK_DEVICE_FILE = 0xfe;

// Offset 280 counts, on a unit's last block of a request only, the blocks
// of its whole output (this one included); 0 on every other block. The
// receiver knows from it that the unit's output is complete and whole.
struct instStkBlockT {
    uint32_t sendingHost;
    uint32_t originatorHost;
    uint32_t outputDevice;
    uint32_t requestId;
    uint32_t blockNumber;
    char targetFile[INST_STK_FILE_NAME_SIZE];  // NUL-terminated
    uint32_t blocksInOutput;
    uint32_t dataLength;
    const uint8_t *data;  // into the record it was decoded from
};

enum class instStkDecodeT { OK, SHORT, BAD_TAG, BAD_LENGTH, BAD_HOST, BAD_NAME };

// The record of the block, 308 + dataLength bytes, into out (at least
// INST_STK_DATA_RECORD_MAX bytes); the length.
uint32_t instStkBlockEncode(const instStkBlockT &block, uint8_t *out);
// Checks and decodes a record: the tag, a data length of at most 900 equal
// to the record's length less 308 (0 only on a last block), hosts 1..32 and
// a terminated file name.
instStkDecodeT instStkBlockDecode(std::span<const uint8_t> record, instStkBlockT *block);
const char *instStkDecodeName(instStkDecodeT result);
