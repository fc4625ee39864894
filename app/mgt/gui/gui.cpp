// The least web GUI command channel: responses are kept until a reader takes them.
#include "gui.h"

namespace {

std::vector<guiResponseT> responses_f;

}  // namespace

void guiCommandResponse(uint32_t code, uint32_t severity, uint32_t module, uint32_t number, const char *text)
{
    responses_f.push_back({code, severity, module, number, text != nullptr ? text : ""});
}

std::vector<guiResponseT> guiResponseTake()
{
    std::vector<guiResponseT> taken;
    taken.swap(responses_f);
    return taken;
}
