// Loading a module's persistent block from NVS, creating it from the
// caller's defaults the first time.
#include <algorithm>

#include "sysmod.h"
#include "utlmsg.h"

namespace {

// What a failed step adds to the NVS status it returned.
constexpr uint32_t READ_FAILED = 0x10000;
constexpr uint32_t CREATE_FAILED = 0x20000;
constexpr uint32_t WRITE_FAILED = 0x30000;
// nvsBlockRead's answer for a block that does not exist.
constexpr uint32_t NVS_BLOCK_ABSENT = 1;

}  // namespace

uint32_t utlNvsBlockLoad(nvsBlockT *block, void *data, uint32_t length, uint32_t defaultLength)
{
    uint32_t status = nvsBlockRead(block, data, length);
    if (status == 0)
        return 0;
    if (status != NVS_BLOCK_ABSENT)
        return status + READ_FAILED;
    status = nvsBlockCreate(block, data, defaultLength);
    if (status != 0)
        return status + CREATE_FAILED;
    // The data holds only length bytes: a larger default size stays zero-filled.
    status = nvsBlockWrite(block, data, std::min(length, defaultLength));
    if (status != 0)
        return status + WRITE_FAILED;
    return 0;
}
