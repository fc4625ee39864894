// The configuration lines of the community and AS-path lists: one add
// command per entry, lists 1 to 99 and their entries in order, so that the
// lines rebuild every list with the same numbers.
#include "ipgrmaplist.h"
#include "ipgroutemap.h"
#include "utlprint.h"

namespace {

// The longest token text: 63 tokens of at most six characters ("65535*").
constexpr uint32_t AS_PATH_TEXT_SIZE_f = IP_AS_PATH_TOKENS * 6 + 1;

const char *action_f(uint32_t exclude) { return exclude != 0 ? "exclude" : "include"; }

void communityWrite_f(utlPrintHandleT out, uint32_t value, bool asNn)
{
    switch (value) {
    case IP_COMMUNITY_NOEXPORT: utlPrint(out, "noexport"); break;
    case IP_COMMUNITY_NOADVERTISE: utlPrint(out, "noadvertise"); break;
    case IP_COMMUNITY_NOEXPORTSUBCONFED: utlPrint(out, "noexportsubconfed"); break;
    default:
        if (asNn)
            utlPrint(out, "%u:%u", value >> 16, value & 0xFFFF);
        else
            utlPrint(out, "%u", value);
        break;
    }
}

void communityEntryWrite_f(utlPrintHandleT out, const ipCommunityListEntryT *e)
{
    utlPrint(out, "add ip communitylist=%u entry=%u %s=", e->listIndex + 1, e->entryNumber, action_f(e->exclude));
    if (e->internet != 0) {
        utlPrint(out, "internet");
        if (e->communities[0] != 0)
            utlPrint(out, ",");
    }
    const char *separator = "";
    for (uint32_t slot = 0; slot < IP_COMMUNITY_LIST_VALUES; ++slot) {
        if (e->communities[slot] == 0)
            continue;
        utlPrint(out, "%s", separator);
        communityWrite_f(out, e->communities[slot], (e->asNnMask >> slot & 1) != 0);
        separator = ",";
    }
    utlPrint(out, "\r\n");
}

void asPathEntryWrite_f(utlPrintHandleT out, const ipAsPathListEntryT *e)
{
    char text[AS_PATH_TEXT_SIZE_f];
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
