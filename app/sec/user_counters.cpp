// The seventeen global security counters.
#include "user.h"

namespace {

userCountersT counters_f{};

}  // namespace

userCountersT *userCountersGet()
{
    return &counters_f;
}

void userGlobalCountersClear()
{
    counters_f = {};
}

uint32_t userLoginCount()
{
    return counters_f.logins;
}
