// The GVRP database: the VID of each GID index of an application, with
// the application's last used index kept in step.
#include <cstring>

#include "garpint.h"

namespace {

uint32_t highestUsed_f(const garpGvdT *gvd, uint32_t below)
{
    for (uint32_t slot = below; slot-- > 0;) {
        if (gvd->vids[slot] != 0)
            return slot;
    }
    return GARP_GID_NONE;
}

}  // namespace

void garpGvdInit(garpGvdT *gvd)
{
    std::memset(gvd, 0, sizeof *gvd);
}

uint32_t garpGvdFindEntry(const garpGvdT *gvd, uint32_t vid, uint32_t *index)
{
    if (vid == 0)
        return 0;
    for (uint32_t slot = 0; slot < GARP_GID_COUNT; ++slot) {
        if (gvd->vids[slot] == vid) {
            *index = slot;
            return 1;
        }
    }
    return 0;
}

uint32_t garpGvdCreateEntry(garpApplicationT *app, uint32_t vid, uint32_t *index)
{
    garpGvdT &gvd = app->gvd;
    if (gvd.count >= GARP_GID_COUNT)
        return 0;
    for (uint32_t slot = 0; slot < GARP_GID_COUNT; ++slot) {
        if (gvd.vids[slot] != 0)
            continue;
        gvd.vids[slot] = static_cast<uint16_t>(vid);
        ++gvd.count;
        if (app->lastGidUsed == GARP_GID_NONE || app->lastGidUsed < slot)
            app->lastGidUsed = slot;
        *index = slot;
        return 1;
    }
    return 0;
}

uint32_t garpGvdGetKey(const garpGvdT *gvd, uint32_t index, uint32_t *vid)
{
    if (index >= GARP_GID_COUNT || gvd->vids[index] == 0)
        return 0;
    *vid = gvd->vids[index];
    return 1;
}

void garpGvdDeleteEntry(garpApplicationT *app, uint32_t index)
{
    if (index >= GARP_GID_COUNT) {
        utlPrint(app->debugOutput, "garpGvdDeleteEntry: ERROR, invalid index %u\r\n", index);
        return;
    }
    garpGvdT &gvd = app->gvd;
    if (gvd.vids[index] == 0)
        return;
    gvd.vids[index] = 0;
    --gvd.count;
    if (index != app->lastGidUsed)
        return;
    app->lastGidUsed = highestUsed_f(&gvd, index);
    if (app->lastGidUsed == GARP_GID_NONE)
        garpGidCursorsReset(app);
}

uint32_t garpGvdReorganise(garpGvdT *gvd, const uint8_t kept[GARP_GID_COUNT])
{
    uint32_t to = 0;
    for (uint32_t from = 0; from < GARP_GID_COUNT; ++from) {
        if (kept[from] != 0)
            gvd->vids[to++] = gvd->vids[from];
    }
    for (uint32_t slot = to; slot < GARP_GID_COUNT; ++slot)
        gvd->vids[slot] = 0;
    gvd->count = 0;
    for (uint32_t slot = 0; slot < GARP_GID_COUNT; ++slot)
        gvd->count += gvd->vids[slot] != 0 ? 1 : 0;
    return highestUsed_f(gvd, GARP_GID_COUNT);
}
