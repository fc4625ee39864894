// The configuration lines of the community and AS-path lists: one add
// command per entry, lists 1 to 99 and their entries in order, so that the
// lines rebuild every list with the same numbers.
#include "ipgrmapline.h"
#include "ipgrmaplist.h"
#include "ipgroutemap.h"
#include "utlprint.h"

namespace {


const char *action_f(uint32_t exclude) { return exclude != 0 ? "exclude" : "include"; }

void communityEntryWrite_f(utlPrintHandleT out, const ipCommunityListEntryT *e)
{
    ipRmapLineT line;
    ipRmapLineStart(&line, "add ip communitylist=%u entry=%u %s=", e->listIndex + 1, e->entryNumber,
                    action_f(e->exclude));
    if (e->internet != 0) {
        ipRmapLineAdd(&line, "internet");
        if (e->communities[0] != 0)
            ipRmapLineAdd(&line, ",");
    }
    const char *separator = "";
    for (uint32_t slot = 0; slot < IP_COMMUNITY_LIST_VALUES; ++slot) {
        if (e->communities[slot] == 0)
            continue;
        ipRmapLineAdd(&line, "%s", separator);
        ipRmapLineCommunity(&line, e->communities[slot], (e->asNnMask >> slot & 1) != 0, false);
        separator = ",";
    }
    utlPrint(out, "%s\r\n", line.text);
}

void asPathEntryWrite_f(utlPrintHandleT out, const ipAsPathListEntryT *e)
{
    char text[IP_RMAP_AS_PATH_TEXT_SIZE];
    ipAsPathTokensText(e->tokens, text, sizeof text);
    utlPrint(out, "add ip aspathlist=%u entry=%u %s=\"%s\"\r\n", e->listIndex + 1, e->entryNumber,
             action_f(e->exclude), text);
}

}  // namespace

void ipAsPathListConfigWrite(utlPrintHandleT out)
{
    for (utlListT list : ipAsPathLists_g) {
        utlListIterT walk;
        if (list == nullptr || utlListIterInit(&walk, list) != 0)
            continue;
        while (utlListIterValid(&walk))
            asPathEntryWrite_f(out, reinterpret_cast<const ipAsPathListEntryT *>(utlListIterNext(&walk)));
    }
}

void ipCommunityListConfigWrite(utlPrintHandleT out)
{
    for (utlListT list : ipCommunityLists_g) {
        utlListIterT walk;
        if (list == nullptr || utlListIterInit(&walk, list) != 0)
            continue;
        while (utlListIterValid(&walk))
            communityEntryWrite_f(out, reinterpret_cast<const ipCommunityListEntryT *>(utlListIterNext(&walk)));
    }
}
