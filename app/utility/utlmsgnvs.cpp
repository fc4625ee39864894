// Loading a module's persistent block from NVS, creating it from the
// caller's defaults the first time.
#include <algorithm>

#include "shim_nvs.h"
#include "utlmsg.h"

namespace {

// What a failed step adds to the NVS status it returned.
constexpr uint32_t READ_FAILED = 0x10000;
constexpr uint32_t CREATE_FAILED = 0x20000;
constexpr uint32_t WRITE_FAILED = 0x30000;

}  // namespace

uint32_t utlNvsBlockLoad(nvsBlockT *block, void *data, uint32_t length, uint32_t defaultLength)
{
    if (block == nullptr)
        return NVS_ERROR + READ_FAILED;
    block->offset = 0;
    uint32_t status = nvsBlockRead(block, data, length);
    // A block shorter than the caller's record still loads what it holds.
    if (status == NVS_OK || status == NVS_SHORT)
        return 0;
    if (status != NVS_NOT_FOUND)
        return status + READ_FAILED;
    block->size = defaultLength;
    status = nvsBlockCreate(block, NVS_CREATE_NEW);
    if (status != NVS_OK)
        return status + CREATE_FAILED;
    block->offset = 0;
    status = nvsBlockWrite(block, data, std::min(length, defaultLength));
    if (status != NVS_OK)
        return status + WRITE_FAILED;
    return 0;
}
