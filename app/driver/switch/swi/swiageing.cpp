// The forwarding database's ageing on every instance: a test pass that
// every chip takes the change, then the change itself.
#include "swiageing.h"

#include "swiint.h"
#include "swiportop.h"

namespace {

constexpr uint32_t MSG_FAILED = 288;

}  // namespace

uint32_t switchMacAgeingTimerSet(uint32_t kind, uint32_t value, uint32_t testOnly)
{
    for (uint32_t pass = 0; pass < 2; ++pass) {
        const uint32_t check = pass == 0 ? 1 : 0;
        for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
            switchInstanceT *instance = switchInstActiveGet(index);
            if (instance == nullptr || instance->rtn.macAgeingTimerSet == nullptr)
                continue;
            if (instance->rtn.macAgeingTimerSet(instance, kind, value, check) >= 0)
                continue;
            // A chip that passed the test and then refuses leaves the chips
            // disagreeing: the operator hears of it, the caller keeps its setting.
            if (check == 0)
                switchMsg(SWITCH_CONSOLE, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
            return 0;
        }
        if (testOnly != 0)
            return 1;
    }
    return 1;
}
