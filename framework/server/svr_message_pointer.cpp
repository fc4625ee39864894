// Pointers carried in messages. A pointer element holds 32 bits, so each
// distinct pointer of the process gets a token: the process's tag in the top
// 12 bits and a serial below. Only the process that made a token turns it
// back into its pointer; a token of another AddressSpace gives nullptr.
#include <mutex>
#include <unordered_map>
#include <vector>

#include "svr_message_int.h"

namespace {

constexpr uint32_t serialBits_f = 20;
constexpr uint32_t serialMask_f = (1u << serialBits_f) - 1;
constexpr uint32_t tagMask_f = 0xFFF;

struct pointerTableT {
    std::mutex lock;
    std::unordered_map<const void *, uint32_t> tokens;
    std::vector<void *> pointers;  // serial 1 at index 0
};

pointerTableT &table()
{
    static pointerTableT table_f;
    return table_f;
}

uint32_t processTag()
{
    return OsAddressSpaceUniqueIdGet() & tagMask_f;
}

}  // namespace

svrStatusT SvrMsgPointerTokenGet(const void *pointer, uint32_t *token)
{
    pointerTableT &pointerTable = table();
    std::lock_guard<std::mutex> guard(pointerTable.lock);
    const auto found = pointerTable.tokens.find(pointer);
    if (found != pointerTable.tokens.end()) {
        *token = found->second;
        return SVR_STATUS_SUCCESS;
    }
    if (pointerTable.pointers.size() >= serialMask_f)
        return SVR_STATUS_RESOURCE_EXHAUSTED;
    pointerTable.pointers.push_back(const_cast<void *>(pointer));
    const uint32_t serial = static_cast<uint32_t>(pointerTable.pointers.size());
    *token = (processTag() << serialBits_f) | serial;
    pointerTable.tokens.emplace(pointer, *token);
    return SVR_STATUS_SUCCESS;
}

void *SvrMsgPointerFromToken(uint32_t token)
{
    if ((token >> serialBits_f) != processTag())
        return nullptr;
    const uint32_t serial = token & serialMask_f;
    pointerTableT &pointerTable = table();
    std::lock_guard<std::mutex> guard(pointerTable.lock);
    if (serial == 0 || serial > pointerTable.pointers.size())
        return nullptr;
    return pointerTable.pointers[serial - 1];
}
