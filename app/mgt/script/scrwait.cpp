// The WAIT line of a boot configuration: "WAIT" in any case, then blanks or
// control characters, then the seconds in decimal.
#include "scrint.h"

namespace {

constexpr size_t KEYWORD_LENGTH = 4;
constexpr uint32_t SECONDS_MAX = 99999;
constexpr uint32_t DECIMAL_BASE = 10;

}  // namespace

uint32_t scrWaitSecondsGet(const char *line, size_t length)
{
    size_t position = KEYWORD_LENGTH;
    while (position < length && static_cast<unsigned char>(line[position]) <= ' ')
        ++position;
    uint32_t seconds = 0;
    bool digits = false;
    for (; position < length && line[position] >= '0' && line[position] <= '9'; ++position) {
        digits = true;
        // Past the largest wait the line is a no-op whatever follows.
        if (seconds > SECONDS_MAX)
            return 0;
        seconds = seconds * DECIMAL_BASE + static_cast<uint32_t>(line[position] - '0');
    }
    if (!digits || seconds > SECONDS_MAX)
        return 0;
    return seconds;
}
