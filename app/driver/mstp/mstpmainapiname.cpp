// Trees as other layers name them: by name ("CIST", "MSTI<n>"), by STP
// index or by VID, and the walk over the trees that the spanning-tree
// services give the switch and VLAN layers.
#include "mstpint.h"
#include "mstpsvcint.h"

namespace {

// The MSTI id the walk gave last (0 after the CIST).
uint32_t iterateCursor_g = 0;

// 1 with the next tree of the walk: the CIST when first is 1, else the
// first MSTI above the cursor.
uint32_t iterateNext_f(uint32_t first, uint32_t *tree)
{
    if (first != 0) {
        iterateCursor_g = MSTP_CIST_ID;
        *tree = MSTP_CIST_ID;
        return 1;
    }
    uint32_t ids[MSTP_MSTI_MAX + 1];
    const uint32_t count = mstpTreeIdsCollect(ids);
    for (uint32_t n = 1; n < count; ++n)
        if (ids[n] > iterateCursor_g) {
            iterateCursor_g = ids[n];
            *tree = ids[n];
            return 1;
        }
    return 0;
}

}  // namespace

uint32_t mstpTreeIdsCollect(uint32_t *ids)
{
    uint32_t count = 0;
    ids[count++] = MSTP_CIST_ID;
    utlListT list = mstpMstiListGet();
    if (list == nullptr)
        return count;
    utlListIterT it{};
    utlListIterInit(&it, list);
    while (utlListIterValid(&it) && count < MSTP_MSTI_MAX + 1)
        ids[count++] = reinterpret_cast<const mstpTreeT *>(utlListIterGet(&it))->mstiId;
    return count;
}

uint32_t mstpVidTreeGet(uint32_t vid)
{
    const uint32_t tree = mstpVlanMapGet(vid);
    return mstpTreeGet(tree) != nullptr ? tree : MSTP_CIST_ID;
}

uint32_t mstpTreeVidNext(uint32_t tree, uint32_t vid)
{
    if (tree != MSTP_CIST_ID)
        return mstpVlanMapNextGet(tree, vid);
    for (uint32_t next = vid + 1; next <= MSTP_VID_MAX; ++next)
        if (mstpVidTreeGet(next) == MSTP_CIST_ID)
            return next;
    return 0;
}

uint32_t mstpApiTreeExists(const char *name)
{
    uint32_t tree = 0;
    return mstpTreeNameParse(name, &tree) != 0 && mstpTreeGet(tree) != nullptr ? 1 : 0;
}

uint32_t mstpApiTreePortMemberGet(const char *name, absPortNumT port)
{
    uint32_t tree = 0;
    return mstpTreeNameParse(name, &tree) != 0 && mstpTreePortGet(tree, port) != nullptr ? 1 : 0;
}

uint32_t mstpApiTreeStpIndexGet(const char *name)
{
    uint32_t tree = 0;
    if (mstpTreeNameParse(name, &tree) == 0)
        return mstpTreeStpIndexGet(MSTP_CIST_ID);
    return mstpTreeGet(tree) != nullptr ? mstpTreeStpIndexGet(tree) : 0;
}

uint32_t mstpApiTreeNameGet(uint32_t stpIndex, char *name)
{
    uint32_t tree = 0;
    if (mstpStpIndexTreeGet(stpIndex, &tree) == 0)
        return 0;
    return mstpTreeNameGet(tree, name);
}

uint32_t mstpApiVlanTreeNameGet(uint32_t vid, char *name)
{
    mstpTreeNameGet(mstpVlanMapGet(vid), name);
    return 1;
}

uint32_t mstpApiVlanStpIndexGet(uint32_t vid)
{
    return mstpTreeStpIndexGet(mstpVidTreeGet(vid));
}

uint32_t mstpApiFirstVlanGet(uint32_t stpIndex, uint32_t, uint32_t *vid)
{
    uint32_t tree = 0;
    if (mstpStpIndexTreeGet(stpIndex, &tree) == 0)
        return 0;
    const uint32_t first = mstpTreeVidNext(tree, 0);
    if (first == 0)
        return 0;
    *vid = first;
    return 1;
}

uint32_t mstpApiStpIndexIterate(absPortNumT, uint32_t first, uint32_t *index)
{
    uint32_t tree = 0;
    if (iterateNext_f(first, &tree) == 0)
        return 0;
    *index = mstpTreeStpIndexGet(tree);
    return 1;
}

uint32_t mstpApiTreeNameIterate(absPortNumT, uint32_t first, char *name)
{
    uint32_t tree = 0;
    if (iterateNext_f(first, &tree) == 0)
        return 0;
    return mstpTreeNameGet(tree, name);
}
