// SHOW IP COMMUNITYLIST and SHOW IP ASPATHLIST: one list or every list that
// has entries, one line per entry under the list's number, communities
// wrapped onto further lines once a line passes 60 characters.
#include "ipgrmapline.h"
#include "ipgrmaplist.h"
#include "ipgroutemap.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE_f = 60;
constexpr uint32_t ENTRY_COLUMN_f = 6;
constexpr uint32_t ACTION_COLUMN_f = 18;
// A community line longer than this is printed, ending in ",", and the
// values go on under the first one (the line's format gives one space, the
// buffer 24).
constexpr uint32_t COMMUNITY_WRAP_f = 60;
constexpr uint32_t COMMUNITY_INDENT_f = 24;

void rule_f(utlPrintHandleT out) { utlPrint(out, "%r\r\n", '-', RULE_f); }

bool listEmpty_f(utlListT list) { return list == nullptr || utlListCountGet(list) == 0; }

// The list number (first line of a list) or spaces, the entry number and
// the action, each in its column.
void entryBegin_f(ipRmapLineT *line, uint32_t listNumber, bool firstOfList, uint32_t entryNumber, uint32_t exclude)
{
    if (firstOfList)
        ipRmapLineStart(line, "%u", listNumber);
    else
        ipRmapLineStart(line, "");
    ipRmapLinePad(line, ENTRY_COLUMN_f);
    ipRmapLineAdd(line, "%u", entryNumber);
    ipRmapLinePad(line, ACTION_COLUMN_f);
    ipRmapLineAdd(line, exclude != 0 ? "Exclude " : "Include ");
}

void communityEntryShow_f(utlPrintHandleT out, const ipCommunityListEntryT *e, bool firstOfList, uint32_t numeric)
{
    ipRmapLineT line;
    entryBegin_f(&line, e->listIndex + 1, firstOfList, e->entryNumber, e->exclude);
    if (e->internet != 0) {
        ipRmapLineAdd(&line, "internet");
        if (e->communities[0] != 0)
            ipRmapLineAdd(&line, ",");
    }
    for (uint32_t slot = 0; slot < IP_COMMUNITY_LIST_VALUES; ++slot) {
        if (e->communities[slot] == 0)
            continue;
        if (slot != 0)
            ipRmapLineAdd(&line, ",");
        if (line.length > COMMUNITY_WRAP_f) {
            utlPrint(out, "%s\r\n ", line.text);
            ipRmapLineStart(&line, "%r", ' ', COMMUNITY_INDENT_f);
        }
        ipRmapLineCommunity(&line, e->communities[slot], numeric == 0, false);
    }
    utlPrint(out, "%s\r\n", line.text);
}

void communityListShow_f(utlPrintHandleT out, utlListT list, uint32_t numeric)
{
    utlListIterT walk;
    if (utlListIterInit(&walk, list) != 0)
        return;
    bool first = true;
    while (utlListIterValid(&walk)) {
        const auto *e = reinterpret_cast<const ipCommunityListEntryT *>(utlListIterNext(&walk));
        communityEntryShow_f(out, e, first, numeric);
        first = false;
    }
    rule_f(out);
}

void asPathListShow_f(utlPrintHandleT out, utlListT list)
{
    utlListIterT walk;
    if (utlListIterInit(&walk, list) != 0)
        return;
    bool first = true;
    while (utlListIterValid(&walk)) {
        const auto *e = reinterpret_cast<const ipAsPathListEntryT *>(utlListIterNext(&walk));
        ipRmapLineT line;
        entryBegin_f(&line, e->listIndex + 1, first, e->entryNumber, e->exclude);
        char text[IP_RMAP_AS_PATH_TEXT_SIZE];
        ipAsPathTokensText(e->tokens, text, sizeof text);
        utlPrint(out, "%s%s\r\n", line.text, text);
        first = false;
    }
    rule_f(out);
}

}  // namespace

void ipCommunityListShow(utlPrintHandleT out, uint32_t listNumber, uint32_t numeric)
{
    if (listNumber > IP_RMAP_LISTS)
        return;
    utlPrint(out, "IP Community lists\r\n\n");
    utlPrint(out, "List  Entry       Community List\r\n");
    rule_f(out);
    if (listNumber != 0) {
        utlListT list = ipCommunityLists_g[listNumber - 1];
        if (listEmpty_f(list)) {
            utlPrint(out, "Community %u is not defined.", listNumber);
            utlPrint(out, "\r\n%r\r\n", '-', RULE_f);
            return;
        }
        communityListShow_f(out, list, numeric);
        return;
    }
    bool any = false;
    for (utlListT list : ipCommunityLists_g) {
        if (listEmpty_f(list))
            continue;
        communityListShow_f(out, list, numeric);
        any = true;
    }
    if (!any) {
        utlPrint(out, "No communities defined.\r\n");
        rule_f(out);
    }
}

void ipAsPathListShow(utlPrintHandleT out, uint32_t listNumber)
{
    if (listNumber > IP_RMAP_LISTS)
        return;
    utlPrint(out, "IP AS path lists\r\n\n");
    utlPrint(out, "List  Entry       Regular Expression\r\n");
    rule_f(out);
    if (listNumber != 0) {
        utlListT list = ipAsPathLists_g[listNumber - 1];
        if (listEmpty_f(list)) {
            utlPrint(out, "AS path %u is not defined.", listNumber);
            return;
        }
        asPathListShow_f(out, list);
        return;
    }
    bool any = false;
    for (utlListT list : ipAsPathLists_g) {
        if (listEmpty_f(list))
            continue;
        asPathListShow_f(out, list);
        any = true;
    }
    if (!any) {
        utlPrint(out, "No AS paths defined.\r\n");
        rule_f(out);
    }
}
