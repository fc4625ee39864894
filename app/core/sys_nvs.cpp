// NVS blocks kept in memory until the NVS store is reached through the file client.
#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "sysmod.h"

namespace {

// NVS statuses.
constexpr uint32_t NVS_OK = 0;
constexpr uint32_t NVS_NO_BLOCK = 1;
constexpr uint32_t NVS_EXISTS = 2;

using blockKey_f = std::tuple<uint32_t, uint32_t, uint32_t>;
std::map<blockKey_f, std::vector<uint8_t>> blocks_f;

blockKey_f keyOf_f(const nvsBlockT *block) { return {block->module, block->type, block->instance}; }

}  // namespace

uint32_t nvsBlockRead(const nvsBlockT *block, void *data, uint32_t length)
{
    auto found = block != nullptr ? blocks_f.find(keyOf_f(block)) : blocks_f.end();
    if (found == blocks_f.end()) {
        return NVS_NO_BLOCK;
    }
    const size_t copied = std::min<size_t>(length, found->second.size());
    if (copied > 0) {
        std::memcpy(data, found->second.data(), copied);
    }
    return NVS_OK;
}

uint32_t nvsBlockCreate(const nvsBlockT *block, const void *data, uint32_t length)
{
    (void)data;
    if (block == nullptr) {
        return NVS_NO_BLOCK;
    }
    if (blocks_f.count(keyOf_f(block)) != 0) {
        return NVS_EXISTS;
    }
    blocks_f[keyOf_f(block)].assign(length, 0);
    return NVS_OK;
}

uint32_t nvsBlockWrite(const nvsBlockT *block, const void *data, uint32_t length)
{
    auto found = block != nullptr ? blocks_f.find(keyOf_f(block)) : blocks_f.end();
    if (found == blocks_f.end()) {
        return NVS_NO_BLOCK;
    }
    const auto *bytes = static_cast<const uint8_t *>(data);
    found->second.assign(bytes, bytes + length);
    return NVS_OK;
}

void nvsBlocksClear() { blocks_f.clear(); }
