// Interface names in exactly 12 characters.
#include "utlifname.h"

#include <cstring>

#include "utl_format.h"

namespace {

struct ifTypeNameT {
    uint32_t type;
    const char *name;
    bool wideInstance;  // instance in bits 16-31 rather than 0-7
};

constexpr ifTypeNameT ifTypeNames_f[] = {
    {0x02, "eth", false}, {0x04, "fr", false},   {0x08, "ppp", true},   {0x10, "virt", false},
    {0x20, "x25t", false}, {0x40, "slip", false}, {0x80, "vlan", true},
};

constexpr char unknownName_f[] = "unknown";

}  // namespace

uint32_t utlIfNameFormat(char *buffer, uint32_t interfaceId)
{
    const uint32_t type = (interfaceId >> 8) & 0xFF;
    for (const ifTypeNameT &entry : ifTypeNames_f) {
        if (entry.type != type)
            continue;
        const uint32_t instance = entry.wideInstance ? interfaceId >> 16 : interfaceId & 0xFF;
        const uint32_t length = UtlStringPrintf(buffer, UTL_IF_NAME_WIDTH, "%s%u", entry.name, instance);
        std::memset(buffer + length, ' ', UTL_IF_NAME_WIDTH - length);
        buffer[UTL_IF_NAME_WIDTH] = '\0';
        return UTL_IF_NAME_WIDTH;
    }
    UtlStringPrintf(buffer, UTL_IF_NAME_WIDTH, "%w", unknownName_f, static_cast<int32_t>(UTL_IF_NAME_WIDTH));
    return UTL_IF_NAME_WIDTH;
}
