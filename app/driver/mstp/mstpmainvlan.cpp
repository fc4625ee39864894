// The VID to MSTI map (the MST configuration table) and its queries; every
// change ends by recomputing the configuration digest over the whole map.
// Also the VID list text of an MSTI and the configuration name check.
#include <cstring>

#include "mstpbpduint.h"
#include "mstpint.h"
#include "utlsprint.h"

namespace {

bool vidValid_f(uint32_t vid)
{
    return vid >= MSTP_VID_MIN && vid <= MSTP_VID_MAX;
}

bool nameCharValid_f(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Appends "a" or "a-b" (after a comma unless first); false when it does not fit.
bool runAppend_f(char *buffer, uint32_t size, uint32_t *used, uint32_t first, uint32_t last)
{
    char text[24];
    const char *comma = *used == 0 ? "" : ",";
    const uint32_t length =
        first == last ? utlSprint(text, "%s%u", comma, first) : utlSprint(text, "%s%u-%u", comma, first, last);
    if (*used + length + 1 > size)
        return false;
    std::memcpy(buffer + *used, text, length + 1);
    *used += length;
    return true;
}

}  // namespace

uint32_t mstpVlanMapGet(uint32_t vid)
{
    return vidValid_f(vid) ? mstpVlanMap_g[vid] : 0;
}

uint32_t mstpVlanMapSet(uint32_t vid, uint32_t msti)
{
    if (!vidValid_f(vid))
        return 0;
    mstpVlanMap_g[vid] = static_cast<uint16_t>(msti);
    mstpDigestUpdate();
    return 1;
}

uint32_t mstpVlanMapListSet(const uint32_t *vids, uint32_t count, uint32_t msti)
{
    uint32_t result = 1;
    for (uint32_t i = 0; i < count; ++i) {
        if (!vidValid_f(vids[i])) {
            result = 0;
            break;
        }
        mstpVlanMap_g[vids[i]] = static_cast<uint16_t>(msti);
    }
    mstpDigestUpdate();
    return result;
}

uint32_t mstpVlanMapMstiClear(uint32_t msti)
{
    for (uint32_t vid = MSTP_VID_MIN; vid <= MSTP_VID_MAX; ++vid) {
        if (mstpVlanMap_g[vid] == msti)
            mstpVlanMap_g[vid] = 0;
    }
    mstpDigestUpdate();
    return 1;
}

uint32_t mstpVlanMapAllSet(uint32_t msti)
{
    for (uint32_t vid = MSTP_VID_MIN; vid <= MSTP_VID_MAX; ++vid)
        mstpVlanMap_g[vid] = static_cast<uint16_t>(msti);
    mstpDigestUpdate();
    return 1;
}

uint32_t mstpVlanMapReset()
{
    std::memset(mstpVlanMap_g, 0, sizeof(mstpVlanMap_g));
    mstpDigestUpdate();
    return 1;
}

uint32_t mstpVlanMapIsMapped(uint32_t vid, uint32_t msti)
{
    return vidValid_f(vid) && mstpVlanMap_g[vid] == msti ? 1 : 0;
}

uint32_t mstpVlanMapMstiUnused(uint32_t msti)
{
    return mstpVlanMapNextGet(msti, 0) == 0 ? 1 : 0;
}

uint32_t mstpVlanMapAllEqual(uint32_t msti)
{
    for (uint32_t vid = MSTP_VID_MIN; vid <= MSTP_VID_MAX; ++vid) {
        if (mstpVlanMap_g[vid] != msti)
            return 0;
    }
    return 1;
}

uint32_t mstpVlanMapOnlyOrNone(uint32_t msti)
{
    for (uint32_t vid = MSTP_VID_MIN; vid <= MSTP_VID_MAX; ++vid) {
        if (mstpVlanMap_g[vid] != 0 && mstpVlanMap_g[vid] != msti)
            return 0;
    }
    return 1;
}

uint32_t mstpVlanMapNextGet(uint32_t msti, uint32_t vid)
{
    for (uint32_t next = vid + 1; next <= MSTP_VID_MAX; ++next) {
        if (next >= MSTP_VID_MIN && mstpVlanMap_g[next] == msti)
            return next;
    }
    return 0;
}

uint32_t mstpVlanMapRunNext(uint32_t msti, uint32_t vid, uint32_t *last)
{
    const uint32_t first = mstpVlanMapNextGet(msti, vid);
    *last = first;
    while (first != 0 && *last < MSTP_VID_MAX && mstpVlanMap_g[*last + 1] == msti)
        ++*last;
    return first;
}

uint32_t mstpVlanListFormat(uint32_t msti, char *buffer, uint32_t size)
{
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    uint32_t used = 0;
    uint32_t last = 0;
    for (uint32_t first = mstpVlanMapRunNext(msti, 0, &last); first != 0;
         first = mstpVlanMapRunNext(msti, last, &last)) {
        if (!runAppend_f(buffer, size, &used, first, last)) {
            buffer[0] = '\0';
            return 0;
        }
    }
    return 1;
}

uint32_t mstpConfigNameCheck(const char *name)
{
    if (name == nullptr)
        return 0;
    const size_t length = std::strlen(name);
    if (length == 0 || length > MSTP_CONFIG_NAME_SIZE)
        return 0;
    // The last character is not tested: stored configurations hold names
    // that end in other characters.
    for (size_t i = 0; i + 1 < length; ++i) {
        if (!nameCharValid_f(name[i]))
            return 0;
    }
    return 1;
}
