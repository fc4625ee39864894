// The stacking module's numbered messages (256 onwards, module 120).
#include <array>

#include "stkint.h"
#include "utlmsg.h"

namespace {

constexpr std::array<const char *, STK_MSG_LAST - STK_MSG_FIRST + 1> texts_f{
    /* 256 */ "Stacking host id:%u added to stack",
    /* 257 */ "Stacking host id:%u removed from stack",
    /* 258 */ "The system host id must be set before enabling stacking",
    /* 259 */ "A stacking interface must be added before stacking can be enabled",
    /* 260 */ "An interface(%j) has already been added to stacking",
    /* 261 */ "Stacking host attempted to join stack with used host id:%u",
    /* 262 */ "Stacking must be disabled to %s",
    /* 263 */ "Stacking is enabled without authentication; any unit on the stacking VLAN can join the stack",
};

}  // namespace

void stkMsgInstall()
{
    utlMsgModuleTableSet(STK_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}
