// Responses of commands run for another stack unit: kept in order until the
// stacked command engine carries them to the peer.
#include <string>
#include <vector>

#include "cmd.h"

namespace {

struct response_f {
    uint32_t handle;
    std::string text;
};
std::vector<response_f> responses_f;

}  // namespace

uint32_t cmdStkSendResponse(uint32_t handle, const char *text)
{
    responses_f.push_back({handle, text != nullptr ? text : ""});
    return 0;
}

size_t cmdStkResponseCount() { return responses_f.size(); }

cmdStkResponseT cmdStkResponseAt(size_t index)
{
    if (index >= responses_f.size()) {
        return {0, nullptr};
    }
    return {responses_f[index].handle, responses_f[index].text.c_str()};
}

void cmdStkResponseClear() { responses_f.clear(); }
