// The times check of SET MSTP: a max age the forward delay can cover and
// that covers the hello time.
#include <cstdio>

#include "mstpint.h"
#include "mstpsvcint.h"

uint32_t mstpTimesCheck(const mstpTimesT *times, char *buffer, uint32_t size)
{
    const int32_t maxAge = times->maxAge;
    const char *first = nullptr;
    const char *second = nullptr;
    if (2 * (static_cast<int32_t>(times->forwardDelay) - 1) < maxAge) {
        first = "FORWARDDELAY";
        second = "MAXAGE";
    } else if (maxAge < 2 * (static_cast<int32_t>(times->helloTime) + 1)) {
        first = "MAXAGE";
        second = "HELLOTIME";
    } else {
        return 1;
    }
    if (size != 0)
        std::snprintf(buffer, size, "%s and %s", first, second);
    return 0;
}
