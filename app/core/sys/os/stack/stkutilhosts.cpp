// The text form of a set of host ids: ascending ids, ',' before an id that
// does not follow its predecessor, a run of consecutive ids written as its
// first and last id joined by '-' (1-3,5).
#include <cstdio>

#include "stkapi.h"

uint32_t stkUtilHostListFormat(uint32_t bitmap, char *out, uint32_t size)
{
    if (out == nullptr || size == 0)
        return 0;
    out[0] = '\0';
    uint32_t used = 0;
    uint32_t host = 1;
    while (host <= STK_HOST_MAX) {
        if ((bitmap >> (host - 1) & 1) == 0) {
            ++host;
            continue;
        }
        uint32_t last = host;
        while (last < STK_HOST_MAX && (bitmap >> last & 1) != 0)
            ++last;
        char piece[16];
        const int length = last == host ? std::snprintf(piece, sizeof piece, "%s%u", used ? "," : "", host)
                                        : std::snprintf(piece, sizeof piece, "%s%u-%u", used ? "," : "", host, last);
        if (length <= 0 || used + static_cast<uint32_t>(length) >= size)
            return used;
        for (int index = 0; index < length; ++index)
            out[used++] = piece[index];
        out[used] = '\0';
        host = last + 1;
    }
    return used;
}
