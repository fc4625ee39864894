// The switch module's numbered messages (module 87).
#include <array>

#include "swi.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t NO_FREE_RESOURCE = 403;

std::array<const char *, NO_FREE_RESOURCE - UTL_MSG_MODULE_BASE + 1> texts_f = [] {
    std::array<const char *, NO_FREE_RESOURCE - UTL_MSG_MODULE_BASE + 1> texts{};
    texts[NO_FREE_RESOURCE - UTL_MSG_MODULE_BASE] = "Insufficient free resource for the %s";
    return texts;
}();

}  // namespace

void switchMsgTableInstall()
{
    utlMsgModuleTableSet(SWITCH_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}
