// The web GUI's VLAN helpers: the port-list text of a form, the checks of
// a wanted change, and the planner that turns the wanted untagged and
// tagged members into the changes to make. Refusals go to handle 9, which
// the message system hands to the GUI as the command response.
#include <algorithm>

#include "swicmd.h"
#include "sysmod.h"
#include "vlancmdint.h"
#include "vlangui.h"

namespace {

// No port has a number this large: longer numbers are held here, and the
// port check refuses them.
constexpr uint64_t NUMBER_LIMIT = 256;
// Where the port check reads a port's stack host id.
constexpr uint32_t HOST_SHIFT = 12;

enum class stateT { START, NUMBER, RANGE_START, RANGE_LAST, SKIP_NUMBER, SKIP_LAST };

vlanRecordT *vlanOfVid_f(uint32_t vid)
{
    vlanKeyT key{};
    key.vid = vid;
    return vlanListFind(&key);
}

switchPortMapT minus_f(const switchPortMapT &a, const switchPortMapT &b)
{
    switchPortMapT out = a;
    switchPortMapSubtract(&b, &out);
    return out;
}

void text_f(const switchPortMapT &map, char *out)
{
    switchMakePortString(&map, out, VLAN_GUI_TEXT_SIZE);
}

// Adds first..last (either order) when the switch layer's port check
// accepts them; refusals are reported to the GUI. The form's numbers name
// ports of this unit, so a stacked unit's own host id goes with them.
bool rangeAdd_f(uint64_t first, uint64_t last, switchPortMapT *map)
{
    cmdContextT context{};
    context.handle = VLAN_GUI_HANDLE;
    context.module = VLAN_MODULE_ID;
    const uint32_t host = sysHostIdGet() << HOST_SHIFT;
    uint32_t pair[2] = {host | static_cast<uint32_t>(std::min(first, last)),
                        host | static_cast<uint32_t>(std::max(first, last))};
    return switchCmdProcessPortNumList(&context, pair, 2, 1, map) != 0;
}

}  // namespace

uint32_t vlanGuiPortListParse(const char *text, switchPortMapT *map)
{
    if (text == nullptr || map == nullptr)
        return 0;
    switchPortMapT parsed{};
    stateT state = stateT::START;
    uint64_t number = 0;
    uint64_t first = 0;
    bool digits = false;
    for (const char *at = text;; ++at) {
        const char c = *at;
        const bool digit = c >= '0' && c <= '9';
        if (state == stateT::SKIP_NUMBER || state == stateT::SKIP_LAST) {
            if (c == '\0')
                break;
            if (c == '.')
                state = state == stateT::SKIP_NUMBER ? stateT::NUMBER : stateT::RANGE_LAST;
            continue;
        }
        if (digit) {
            if (state == stateT::START)
                state = stateT::NUMBER;
            else if (state == stateT::RANGE_START)
                state = stateT::RANGE_LAST;
            // Held at the limit, which names no port: the range add refuses it.
            number = std::min<uint64_t>(number * 10 + static_cast<uint64_t>(c - '0'), NUMBER_LIMIT);
            digits = true;
            continue;
        }
        const bool end = c == '\0';
        if (c == '.' && (state == stateT::NUMBER || state == stateT::RANGE_LAST)) {
            // A unit or bay prefix: the port number follows the next ".".
            state = state == stateT::NUMBER ? stateT::SKIP_NUMBER : stateT::SKIP_LAST;
            number = 0;
            digits = false;
            continue;
        }
        if (c == '-' && state == stateT::NUMBER) {
            first = number;
            number = 0;
            digits = false;
            state = stateT::RANGE_START;
            continue;
        }
        if (end || c == ',') {
            if (state == stateT::NUMBER && digits && !rangeAdd_f(number, number, &parsed))
                return 0;
            if (state == stateT::RANGE_LAST && digits && !rangeAdd_f(first, number, &parsed))
                return 0;
            if (end)
                break;
            state = stateT::START;
            number = 0;
            digits = false;
        }
    }
    switchPortMapMerge(&parsed, map);
    return 1;
}

void vlanGuiCheckPortChange(uint32_t vid, const char *untaggedText, const char *taggedText, char *addTaggedOut,
                            char *addUntaggedOut, char *toTaggedOut, char *toUntaggedOut, char *deleteOut)
{
    switchPortMapT u{};
    switchPortMapT t{};
    vlanGuiPortListParse(untaggedText != nullptr ? untaggedText : "", &u);
    vlanGuiPortListParse(taggedText != nullptr ? taggedText : "", &t);
    const vlanRecordT *vlan = vlanOfVid_f(vid);
    switchPortMapT g{};
    switchPortMapT k{};
    if (vlan != nullptr) {
        g = vlan->taggedPorts;
        k = vlan->untaggedPorts;
        vlanAssignPortConfiguredMap(vid, &k);
    }
    switchPortMapT d1{};
    switchPortMapT d2{};
    const switchPortMapT tg = minus_f(t, g);
    const switchPortMapT gt = minus_f(g, t);
    const switchPortMapT uk = minus_f(u, k);
    const switchPortMapT ku = minus_f(k, u);
    switchPortMapOr(&tg, &gt, &d1);
    switchPortMapOr(&uk, &ku, &d2);
    switchPortMapT x{};
    switchPortMapAnd(&d1, &d2, &x);
    switchPortMapT toTagged{};
    switchPortMapT toUntagged{};
    switchPortMapAnd(&x, &t, &toTagged);
    switchPortMapAnd(&x, &u, &toUntagged);
    const switchPortMapT gtx = minus_f(gt, x);
    const switchPortMapT kux = minus_f(ku, x);
    switchPortMapT deleted{};
    switchPortMapOr(&gtx, &kux, &deleted);
    text_f(minus_f(tg, x), addTaggedOut);
    text_f(minus_f(uk, x), addUntaggedOut);
    text_f(toTagged, toTaggedOut);
    text_f(toUntagged, toUntaggedOut);
    text_f(deleted, deleteOut);
}
