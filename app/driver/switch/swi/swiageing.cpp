// The forwarding database's ageing on every instance: a test pass that
// every chip takes the change, then the change itself.
#include "mono.h"
#include "swiageing.h"

uint32_t switchMacAgeingTimerSet(uint32_t kind, uint32_t value, uint32_t testOnly)
{
    for (uint32_t pass = 0; pass < 2; ++pass) {
        const uint32_t check = pass == 0 ? 1 : 0;
        for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
            switchInstanceT *instance = switchInstTable_g[index];
            if (instance == nullptr || instance->rtn.macAgeingTimerSet == nullptr)
                continue;
            if (instance->rtn.macAgeingTimerSet(instance, kind, value, check) >= 0)
                continue;
            // A chip that passed the test and then refuses leaves the chips
            // disagreeing: that cannot be mended here.
            if (check == 0)
                monoAppAssertFail(MONO_APP_ASSERT_FATAL, "swiport", __LINE__);
            return 0;
        }
        if (testOnly != 0)
            return 1;
    }
    return 1;
}
