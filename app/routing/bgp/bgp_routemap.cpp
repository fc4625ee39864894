// What BGP answers about route maps: which of its parts use one, and the
// characters it accepts in route-map names and AS-path expressions.
#include <cstring>

#include "bgpaggr.h"
#include "bgpimport.h"
#include "bgpint.h"

namespace {

bool nameCharacter_f(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool regexCharacter_f(char c)
{
    return (c >= '0' && c <= '9') || std::strchr(" $*+.^", c) != nullptr;
}

uint32_t allOf_f(const char *text, bool (*allowed)(char))
{
    if (text == nullptr)
        return 0;
    for (; *text != '\0'; ++text) {
        if (!allowed(*text))
            return 0;
    }
    return 1;
}

}  // namespace

// The table map first: it names the map whatever else does too.
uint32_t bgpRouteMapUsageGet(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return BGP_RMAP_USER_NONE;
    if (std::strncmp(bgpGlobal_g.tableMap, name, sizeof bgpGlobal_g.tableMap) == 0)
        return BGP_RMAP_USER_TABLEMAP;
    if (bgpAggregateRouteMapUsed(name) != 0)
        return BGP_RMAP_USER_AGGREGATE;
    if (bgpImportRouteMapUsed(name) != 0)
        return BGP_RMAP_USER_IMPORT;
    if (bgpNetworkRouteMapUsed(name) != 0)
        return BGP_RMAP_USER_NETWORK;
    return BGP_RMAP_USER_NONE;
}

// A changed map may change any cached result.
void bgpRouteMapChanged(uint32_t)
{
    bgpRibRouteMapCacheFlush();
    // The router's own routes pass through the maps of networks, imports and aggregates.
    bgpImportFlagRecheck(BGP_IMPORT_SRC_ALL);
    bgpRibAggregateRouteMapsRefresh();
}

uint32_t bgpRouteMapNameValid(const char *name) { return allOf_f(name, nameCharacter_f); }

uint32_t bgpAsPathRegexValid(const char *expression) { return allOf_f(expression, regexCharacter_f); }
