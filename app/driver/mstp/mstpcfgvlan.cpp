// The VLANs of an MSTI in the saved configuration: "ALL" when every VID
// maps to it, else its runs ("a" or "a-b") joined by commas in as many ADD
// lines as they need, each list bounded by its buffer, so that a map of
// many single VIDs replays whole.
#include <cstring>

#include "mstpint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

// The VID list text of one ADD line, its NUL included: far below the
// longest line a boot configuration, a script or a console reads (1000).
constexpr uint32_t VLAN_TEXT_SIZE = 200;
constexpr uint32_t RUN_SIZE = 16;  // "4093-4094" and its NUL

// The ADD lines of one MSTI: runs "a" or "a-b" joined by commas, a new
// line whenever the next run would not fit in the line's list text.
struct vlanLineT {
    utlPrintHandleT out;
    uint32_t msti;
    char text[VLAN_TEXT_SIZE];
    uint32_t used;
};

void vlanLinePrint_f(vlanLineT *line)
{
    if (line->used == 0)
        return;
    utlPrint(line->out, "add %z %z=%u %z=%s \r\n", "MSTP", "MSTI", line->msti, "VLAN", line->text);
    line->used = 0;
    line->text[0] = '\0';
}

void vlanRunAdd_f(vlanLineT *line, uint32_t first, uint32_t last)
{
    char run[RUN_SIZE];
    const uint32_t length =
        first == last ? utlSnprint(run, sizeof run, "%u", first) : utlSnprint(run, sizeof run, "%u-%u", first, last);
    const uint32_t comma = line->used != 0 ? 1 : 0;
    if (line->used + comma + length + 1 > VLAN_TEXT_SIZE)
        vlanLinePrint_f(line);
    if (line->used != 0)
        line->text[line->used++] = ',';
    std::memcpy(line->text + line->used, run, length + 1);
    line->used += length;
}

}  // namespace

void mstpConfigVlansWrite(utlPrintHandleT out, uint32_t msti)
{
    if (mstpVlanMapMstiUnused(msti) != 0)
        return;
    if (mstpVlanMapAllEqual(msti) != 0) {
        utlPrint(out, "add %z %z=%u %z=%s \r\n", "MSTP", "MSTI", msti, "VLAN", "ALL");
        return;
    }
    vlanLineT line{out, msti, {}, 0};
    uint32_t vid = mstpVlanMapNextGet(msti, 0);
    while (vid != 0) {
        uint32_t last = vid;
        uint32_t next = mstpVlanMapNextGet(msti, last);
        while (next == last + 1) {
            last = next;
            next = mstpVlanMapNextGet(msti, last);
        }
        vlanRunAdd_f(&line, vid, last);
        vid = next;
    }
    vlanLinePrint_f(&line);
}
