// The configuration writer's damping step: set 0 "DEFAULT" when it was
// changed, every other set with what differs from the defaults, then the
// switches that are on.
#include <string_view>

#include "bgpcfg.h"
#include "bgpdamp.h"
#include "utlsprint.h"

namespace {

// Room for the longest line: the start, a quoted 62-character description
// and the four values at their widest.
constexpr uint32_t lineBytes_f = 160;

// The items of a set that differ from the defaults, each ending in a space;
// the description is an item only when the caller says it differs.
uint32_t items_f(char *text, const bgpDampParamSetT &set, bool description)
{
    uint32_t length = 0;
    text[0] = '\0';
    const auto add = [&](const char *format, const uint8_t *keyword, auto value) {
        length += utlSnprint(text + length, lineBytes_f - length, format, keyword, value);
    };
    if (description)
        add("%k=\"%s\" ", BGP_K_DESCRIPTION, set.description);
    if (set.suppression != BGP_DAMP_SUPPRESSION_DEFAULT)
        add("%k=%u ", BGP_K_SUPPRESSION, set.suppression);
    if (set.reuse != BGP_DAMP_REUSE_DEFAULT)
        add("%k=%u ", BGP_K_REUSE, set.reuse);
    if (set.maxHold != BGP_DAMP_MAX_HOLD_DEFAULT)
        add("%k=%u ", BGP_K_MAXHOLD, set.maxHold);
    if (set.halfLife != BGP_DAMP_HALF_LIFE_DEFAULT)
        add("%k=%u ", BGP_K_HALFLIFE, set.halfLife);
    return length;
}

}  // namespace

void bgpConfigWriteDamping(utlPrintHandleT out)
{
    char items[lineBytes_f];
    if (const bgpDampParamSetT *standard = bgpDampParamSetGet(0); standard != nullptr) {
        const bool renamed = std::string_view(standard->description) != BGP_DAMP_DEFAULT_NAME;
        if (items_f(items, *standard, renamed) != 0)
            utlPrint(out, "%k %k %k %k=0 %s\r\n", BGP_K_SET, BGP_K_BGP, BGP_K_DAMPING, BGP_K_PARAMETERSET, items);
    }
    for (uint32_t i = 1; i <= BGP_DAMP_SET_MAX; ++i) {
        const bgpDampParamSetT *set = bgpDampParamSetGet(i);
        if (set == nullptr)
            continue;
        items_f(items, *set, set->description[0] != '\0');
        utlPrint(out, "%k %k %k %k=%u %s\r\n", BGP_K_CREATE, BGP_K_BGP, BGP_K_DAMPING, BGP_K_PARAMETERSET, i, items);
    }
    if (bgpDampIsEnabled() == 0)
        return;
    if (bgpDampAllPSetsAreEnabled() != 0) {
        utlPrint(out, "%k %k %k\r\n", BGP_K_ENABLE, BGP_K_BGP, BGP_K_DAMPING);
        return;
    }
    for (uint32_t i = 0; i <= BGP_DAMP_SET_MAX; ++i)
        if (bgpDampParamSetEnabled(i) != 0)
            utlPrint(out, "%k %k %k %k=%u\r\n", BGP_K_ENABLE, BGP_K_BGP, BGP_K_DAMPING, BGP_K_PARAMETERSET, i);
}
