// Lines handed to the stacked command engine: kept in order, their secrets
// masked, until that engine carries them to the units of the stack.
#include <array>
#include <string>
#include <vector>

#include "curcomm.h"

namespace {

struct request_f {
    uint32_t handle;
    std::string text;
};
std::vector<request_f> requests_f;

}  // namespace

void cmdStkSendRequest(cmdContextT *context)
{
    std::array<char, CMD_QUEUED_TEXT_MAX + 1> masked{};
    curcommLineMask(context->line, masked.data(), masked.size());
    requests_f.push_back({context->handle, masked.data()});
}

size_t cmdStkRequestCount() { return requests_f.size(); }

cmdStkRequestT cmdStkRequestAt(size_t index)
{
    if (index >= requests_f.size())
        return {0, nullptr};
    return {requests_f[index].handle, requests_f[index].text.c_str()};
}

void cmdStkRequestClear() { requests_f.clear(); }
