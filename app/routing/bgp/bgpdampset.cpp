// Damping parameter sets: the table of slots 0..101, creation, change and
// destruction, the derived values, and the queries of the commands, the
// configuration writer and the engine.
#include <cstring>

#include "bgpcmd.h"
#include "bgpdamp.h"
#include "bgpdb.h"
#include "bgprib.h"
#include "utlfree.h"
#include "utlmsg.h"

namespace {

// The set table, its count, and its tag: "DAMP" once start-up has emptied it.
bgpDampParamSetT *sets_f[BGP_DAMP_SET_ALL + 1];
uint32_t setCount_f;
uint32_t tableTag_f;
utlFreeListT setFree_f;

void error_f(uint32_t handle, uint32_t number, uint32_t value = 0)
{
    bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, number, value);
}

// The engine's tag, and a record's, tested on every use.
bool engineGood_f(const char *function)
{
    if (tableTag_f == BGP_DAMP_TAG)
        return true;
    bgpDampError(function, "Magic number check failed: %x", tableTag_f);
    return false;
}

bool setGood_f(const char *function, const bgpDampParamSetT *set)
{
    if (set->tag == BGP_DAMP_TAG)
        return true;
    bgpDampError(function, "Magic number check failed: %x %x", tableTag_f, set->tag);
    return false;
}

// The description field holds 62 characters and its NUL; a longer text is cut.
void descriptionCopy_f(char *field, const char *text)
{
    std::strncpy(field, text, BGP_DAMP_DESCRIPTION_BYTES - 1);
    field[BGP_DAMP_DESCRIPTION_BYTES - 1] = '\0';
}

void destroy_f(uint32_t index)
{
    bgpDampParamSetT *set = sets_f[index];
    set->tag = 0;
    utlFreeListPut(&setFree_f, set);
    sets_f[index] = nullptr;
    --setCount_f;
}

}  // namespace

uint32_t bgpDampParamSetsInit()
{
    for (uint32_t i = 0; i <= BGP_DAMP_SET_ALL; ++i) {
        if (sets_f[i] != nullptr) {
            sets_f[i]->tag = 0;
            utlFreeListPut(&setFree_f, sets_f[i]);
        }
        sets_f[i] = nullptr;
    }
    setCount_f = 0;
    if (setFree_f.magic != UTL_FREE_MAGIC && utlFreeListCreate(&setFree_f, sizeof(bgpDampParamSetT)) == nullptr) {
        tableTag_f = 0;
        return 0;
    }
    bgpDampDecayTablesClear();
    tableTag_f = BGP_DAMP_TAG;
    return 1;
}

uint32_t bgpDampParamSetCount() { return setCount_f; }

bgpDampParamSetT *bgpDampParamSetGet(uint32_t index)
{
    return index <= BGP_DAMP_SET_MAX ? sets_f[index] : nullptr;
}

void bgpDampParamSetEnabledSet(uint32_t index, uint32_t enabled)
{
    if (bgpDampParamSetT *set = bgpDampParamSetGet(index); set != nullptr)
        set->enabled = enabled;
}

void bgpDampParamSetEnabledSetAll(uint32_t enabled)
{
    for (uint32_t i = 0; i <= BGP_DAMP_SET_MAX; ++i)
        bgpDampParamSetEnabledSet(i, enabled);
}

uint32_t bgpDampDeriveInternalValues(bgpDampParamSetT *set)
{
    set->ceiling = set->reuse << set->maxHold;
    if (set->reuse > 40)
        set->forget = 20;
    else
        set->forget = set->reuse / 2 != 0 ? set->reuse / 2 : 1;
    if (bgpDampGenerateDecayFactorTable(set->halfLife) == 0)
        return 0;
    bgpDampGenerateIndexLookupTable(set);
    return 1;
}

uint32_t bgpDampCreateParamSet(uint32_t handle, uint32_t index, const char *description, uint32_t suppression,
                               uint32_t reuse, uint32_t halfLife, uint32_t maxHold)
{
    if (!engineGood_f(__func__)) {
        error_f(handle, BGP_CMSG_INTERNAL, index);
        return 0;
    }
    // The table holds sets 0..100; 101 only ever stands for all of them.
    if (index > BGP_DAMP_SET_MAX) {
        error_f(handle, BGP_MSG_DAMP_INDEX_HIGH);
        return 0;
    }
    if (sets_f[index] != nullptr) {
        error_f(handle, BGP_MSG_DAMP_SET_DEFINED);
        return 0;
    }
    if (suppression < reuse) {
        error_f(handle, BGP_MSG_DAMP_REUSE_ABOVE);
        return 0;
    }
    if (halfLife == 0 || halfLife > BGP_DAMP_HALF_LIFE_MAX || maxHold == 0 || maxHold > BGP_DAMP_MAX_HOLD_MAX) {
        error_f(handle, BGP_CMSG_INTERNAL, index);
        return 0;
    }
    auto *set = static_cast<bgpDampParamSetT *>(utlFreeListGetZeroed(&setFree_f));
    if (set == nullptr) {
        error_f(handle, BGP_CMSG_INTERNAL, index);
        return 0;
    }
    set->index = index;
    descriptionCopy_f(set->description, description);
    set->suppression = suppression;
    set->reuse = reuse;
    set->halfLife = halfLife;
    set->maxHold = maxHold;
    set->enabled = bgpDampIsEnabled();
    set->tag = BGP_DAMP_TAG;
    if (bgpDampDeriveInternalValues(set) == 0) {
        set->tag = 0;
        utlFreeListPut(&setFree_f, set);
        error_f(handle, BGP_CMSG_INTERNAL, index);
        return 0;
    }
    sets_f[index] = set;
    ++setCount_f;
    return 1;
}

uint32_t bgpDampModifyParamSet(uint32_t handle, uint32_t index, const char *description, uint32_t suppression,
                               uint32_t reuse, uint32_t halfLife, uint32_t maxHold)
{
    if (!engineGood_f(__func__)) {
        error_f(handle, BGP_CMSG_INTERNAL, index);
        return 0;
    }
    bgpDampParamSetT *set = bgpDampParamSetGet(index);
    if (set == nullptr) {
        error_f(handle, BGP_MSG_DAMP_SET_MISSING);
        return 0;
    }
    if (!setGood_f(__func__, set)) {
        error_f(handle, BGP_CMSG_INTERNAL, index);
        return 0;
    }
    if (set->enabled != 0) {
        error_f(handle, BGP_MSG_DAMP_SET_ENABLED, index);
        return 0;
    }
    const uint32_t newSuppression = suppression != 0 ? suppression : set->suppression;
    const uint32_t newReuse = reuse != 0 ? reuse : set->reuse;
    const uint32_t newHalfLife = halfLife != 0 ? halfLife : set->halfLife;
    const uint32_t newMaxHold = maxHold != 0 ? maxHold : set->maxHold;
    if (newSuppression < newReuse) {
        error_f(handle, BGP_MSG_DAMP_REUSE_ABOVE);
        return 0;
    }
    if (newHalfLife > BGP_DAMP_HALF_LIFE_MAX || newMaxHold > BGP_DAMP_MAX_HOLD_MAX ||
        bgpDampGenerateDecayFactorTable(newHalfLife) == 0) {
        error_f(handle, BGP_CMSG_INTERNAL, index);
        return 0;
    }
    if (std::strcmp(description, "?") != 0)
        descriptionCopy_f(set->description, description);
    set->suppression = newSuppression;
    set->reuse = newReuse;
    set->halfLife = newHalfLife;
    set->maxHold = newMaxHold;
    bgpDampDeriveInternalValues(set);  // the half-life's table exists: cannot fail
    return 1;
}

uint32_t bgpDampDestroyParamSet(uint32_t handle, uint32_t index)
{
    if (!engineGood_f(__func__)) {
        error_f(handle, BGP_CMSG_INTERNAL, index);
        return 0;
    }
    if (index > BGP_DAMP_SET_ALL) {
        error_f(handle, BGP_MSG_DAMP_INDEX_HIGH);
        return 0;
    }
    if (index != BGP_DAMP_SET_ALL && sets_f[index] == nullptr) {
        error_f(handle, BGP_MSG_DAMP_SET_MISSING);
        return 0;
    }
    if (setCount_f == 0) {
        error_f(handle, BGP_MSG_DAMP_NO_SETS);
        return 0;
    }
    // A set goes only while damping is off: a history may use it while any
    // set runs, and disabling the set is what drops its histories.
    if (bgpDampIsEnabled() != 0) {
        error_f(handle, BGP_MSG_DAMP_MUST_DISABLE);
        return 0;
    }
    if (index == BGP_DAMP_SET_ALL) {
        for (uint32_t i = 1; i <= BGP_DAMP_SET_MAX; ++i)
            if (sets_f[i] != nullptr)
                destroy_f(i);
        return 1;
    }
    bgpDampParamSetT *set = sets_f[index];
    if (!setGood_f(__func__, set)) {
        error_f(handle, BGP_CMSG_INTERNAL, index);
        return 0;
    }
    if (set->enabled != 0) {
        error_f(handle, BGP_MSG_DAMP_SET_ENABLED, index);
        return 0;
    }
    destroy_f(index);
    return 1;
}

uint32_t bgpDampGetParamSet(uint32_t index, char *descriptionOut, uint32_t *suppressionOut, uint32_t *reuseOut,
                            uint32_t *maxHoldOut, uint32_t *halfLifeOut)
{
    const bgpDampParamSetT *set = bgpDampParamSetGet(index);
    if (set == nullptr || !setGood_f(__func__, set))
        return 0;
    std::memcpy(descriptionOut, set->description, BGP_DAMP_DESCRIPTION_BYTES);
    *suppressionOut = set->suppression;
    *reuseOut = set->reuse;
    *maxHoldOut = set->maxHold;
    *halfLifeOut = set->halfLife;
    return 1;
}

void bgpDampGetDefaults(bgpDampDefaultsT *record)
{
    *record = {};
    std::strcpy(record->description, BGP_DAMP_DEFAULT_NAME);
    record->suppression = BGP_DAMP_SUPPRESSION_DEFAULT;
    record->reuse = BGP_DAMP_REUSE_DEFAULT;
    record->halfLife = BGP_DAMP_HALF_LIFE_DEFAULT;
    record->maxHold = BGP_DAMP_MAX_HOLD_DEFAULT;
}

uint32_t bgpDampParamSetExists(uint32_t index, uint32_t handle)
{
    if (!engineGood_f(__func__)) {
        bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, BGP_MSG_DAMP_DISABLE_ERROR);
        return 0;
    }
    return bgpDampParamSetGet(index) != nullptr ? 1 : 0;
}

uint32_t bgpDampParamSetEnabled(uint32_t index)
{
    const bgpDampParamSetT *set = bgpDampParamSetGet(index);
    return set != nullptr && set->enabled != 0 ? 1 : 0;
}

uint32_t bgpDampAllPSetsAreEnabled()
{
    for (uint32_t i = 0; i <= BGP_DAMP_SET_MAX; ++i) {
        const bgpDampParamSetT *set = sets_f[i];
        if (set != nullptr && set->enabled == 0)
            return 0;
    }
    return 1;
}

bgpDampParamSetT *bgpDampSelectParamSet(const bgpRibRouteT *route)
{
    uint32_t number = route->attributes != nullptr ? route->attributes->dampId : 0;
    if (number > BGP_DAMP_SET_MAX) {
        bgpDampError(__func__, "index %u is outside the valid range [%u-%u]", number, 0u, BGP_DAMP_SET_MAX);
        number = 0;
    }
    const bgpDampParamSetT *chosen = sets_f[number];
    if (chosen == nullptr || chosen->enabled == 0)
        number = 0;
    bgpDampParamSetT *set = sets_f[number];
    if (set == nullptr || !setGood_f(__func__, set)) {
        if (set == nullptr)
            bgpDampError(__func__, "Magic number check failed: %x", 0u);
        return nullptr;
    }
    if (set->enabled == 0) {
        bgpDampError(__func__, "Selected parameter set is not enabled");
        return nullptr;
    }
    return set;
}
