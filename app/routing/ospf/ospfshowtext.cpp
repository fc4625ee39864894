// Value texts shared by the displays, the log and the debug output.
#include <cstring>
#include <iterator>

#include "ospfshow.h"

const char *ospfLsTypeName(uint32_t lsType)
{
    static const char *const names_f[] = {"???", "Router", "Network", "Summary", "AsSummary", "AsExternal", "???",
                                          "AsNSSA"};
    return lsType < std::size(names_f) ? names_f[lsType] : "???";
}

bool ospfShowIdMatches(uint32_t given, uint32_t id)
{
    if (given == 0)
        return id == 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t byte = given >> shift & 0xFF;
        if (byte != 0 && byte != (id >> shift & 0xFF))
            return false;
    }
    return true;
}

// Every set secret prints as eight stars, so a display tells neither the
// secret nor its length.
const char *ospfShowSecretMasked(const char *secret, uint32_t size, char text[OSPF_SHOW_MASK_SIZE])
{
    bool set = false;
    for (uint32_t i = 0; i < size && !set; ++i)
        set = secret[i] != '\0';
    if (set)
        std::memcpy(text, "********", OSPF_SHOW_MASK_SIZE);
    else
        text[0] = '\0';
    return text;
}
