// The pieces the object displays share: row starts, the identity lines of
// a detail view, the texts of enumerated settings, and the trunk and port
// group entries of a policy's ports.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "qosact.h"
#include "qoscmd.h"
#include "qosmsg.h"
#include "qosshow.h"
#include "qosshowobjint.h"
#include "swistatic.h"
#include "switrunk.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t MSG_NOTHING_TO_DISPLAY = 277;
constexpr uint32_t LIST_INDENT = 43;
constexpr uint32_t DETAIL_INDENT = 28;
constexpr uint32_t LONG_MEMBERS = 80;
constexpr uint32_t NAME_SIZE = 32;
constexpr uint32_t HEAD_SIZE = 64;
constexpr uint32_t MAX_TRUNKS = 64;

// One trunk or port group entry: the head ("Trunk: name(" in the list
// form, the label before the first entry of the detail form), the member
// ports and ")". Members of 80 characters or more start a line of their own.
struct entriesT {
    uint32_t handle;
    bool detail;
    const char *listWord;     // "Trunk: " or "Group: "
    const char *detailLabel;  // "Trunk(s) Assigned to ...... " ...
    uint32_t *column;
    bool printed;
};

void entry_f(entriesT *entries, const char *name, const char *members)
{
    const uint32_t indent = entries->detail ? DETAIL_INDENT : LIST_INDENT;
    char head[HEAD_SIZE];
    if (entries->detail) {
        if (!entries->printed) {
            utlPrint(entries->handle, "\r\n%s", entries->detailLabel);
            *entries->column = DETAIL_INDENT;
        }
        utlSprint(head, "%s(", name);
    } else {
        utlSprint(head, "%s%s(", entries->listWord, name);
    }
    entries->printed = true;
    static char text[SWITCH_PORT_STRING_LIMIT + HEAD_SIZE];
    if (std::strlen(members) >= LONG_MEMBERS) {
        qosWrappedTextPrint(head, indent, entries->handle, entries->column);
        utlPrint(entries->handle, "\r\n%r", ' ', indent);
        *entries->column = indent;
        utlSprint(text, "%s) ", members);
    } else {
        utlSprint(text, "%s%s) ", head, members);
    }
    qosWrappedTextPrint(text, indent, entries->handle, entries->column);
}

}  // namespace

namespace qosShowObj {

void rowStart(uint32_t handle, uint32_t key, const char *description)
{
    char number[NAME_SIZE];
    const uint32_t length = utlSprint(number, "%u", qosNumber(key));
    utlPrint(handle, "\r\n %s%r %w", number, ' ', length < NUMBER_COLUMN ? NUMBER_COLUMN - length : 0, description,
             DESCRIPTION_WIDTH);
}

void activeIndex(uint32_t handle, uint32_t index)
{
    if ((qosDebugFlags_g & QOS_DEBUG_TRACE) == 0)
        return;
    if (index == QOS_NOT_SET)
        utlPrint(handle, "\r\nIndex ..................... None");
    else
        utlPrint(handle, "\r\nIndex ..................... %u", index);
}

void identity(uint32_t handle, uint32_t key, const char *description)
{
    utlPrint(handle, "\r\nIdentifier ................ %u\r\nDescription ............... %s", qosNumber(key),
             description);
}

void nothingToDisplay(uint32_t handle, const char *what)
{
    utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, QOS_MODULE_ID, MSG_NOTHING_TO_DISPLAY), what);
}

const char *yesNo(uint32_t value)
{
    return value != 0 ? "Yes" : "No";
}

const char *premarkingText(uint32_t value)
{
    if (value == 0)
        return "USEMARKVALUE";
    return value == 1 ? "USEDSCP" : "None";
}

const char *remarkingText(uint32_t value)
{
    static const char *const TEXTS[] = {"USEDSCPMAP", "BWCLASS", "PRIORITY", "PRIO+BWCLASS"};
    return value < std::size(TEXTS) ? TEXTS[value] : "None";
}

void numberLine(uint32_t handle, const char *label, uint32_t value)
{
    if (value == QOS_NOT_SET)
        return;
    if (value == QOS_NONE)
        utlPrint(handle, "\r\n%sNone", label);
    else
        utlPrint(handle, "\r\n%s%u", label, value);
}

void keyLine(uint32_t handle, const char *label, uint32_t key)
{
    numberLine(handle, label, key == QOS_NONE || key == QOS_NOT_SET ? key : qosNumber(key));
}

void rateLine(uint32_t handle, const char *label, const char *noneLabel, uint32_t kbps)
{
    if (kbps == QOS_NOT_SET)
        return;
    if (kbps == QOS_NONE) {
        utlPrint(handle, "\r\n%sNone", noneLabel);
        return;
    }
    const utlPrintValueT rate = qosRateValue(kbps);
    utlPrint(handle, "\r\n%s%R", label, &rate);
}

void bytesLine(uint32_t handle, const char *label, uint32_t bytes)
{
    if (bytes == QOS_NOT_SET)
        return;
    const utlPrintValueT value = qosByteValue(bytes);
    utlPrint(handle, "\r\n%s%R", label, &value);
}

bool policyTrunkLines(uint32_t handle, const qosPolicyT &policy, bool detail, uint32_t *column)
{
    entriesT entries{handle, detail, "Trunk: ", "Trunk(s) Assigned to ...... ", column, false};
    static char members[SWITCH_PORT_STRING_LIMIT];
    // Each trunk once, at its newest member: a trunk without active
    // members names every member its master.
    const switchTrunkT *shown[MAX_TRUNKS] = {};
    uint32_t count = 0;
    uint32_t cursor = 0;
    for (uint32_t port = qosPolicyPortGetLast(&policy, &cursor); port != QOS_ALL;
         port = qosPolicyPortGetPrev(&policy, &cursor)) {
        const switchTrunkT *trunk = switchPortInTrunk(port) != 0 ? switchPortGetTrunk(port) : nullptr;
        if (trunk == nullptr || std::find(shown, shown + count, trunk) != shown + count)
            continue;
        char name[NAME_SIZE];
        switchPortMapT map;
        if (switchPortGetTrunkName(port, name, sizeof name) == 0 || switchPortGetTrunkPortMap(port, &map) == 0)
            continue;
        if (count < MAX_TRUNKS)
            shown[count++] = trunk;
        switchMakePortString(&map, members, sizeof members);
        entry_f(&entries, name, members);
    }
    return entries.printed;
}

bool policyGroupLines(uint32_t handle, const qosPolicyT &policy, bool detail, uint32_t *column)
{
    entriesT entries{handle, detail, "Group: ", "Group(s) Assigned to ...... ", column, false};
    static char members[SWITCH_PORT_STRING_LIMIT];
    uint64_t shown = 0;
    uint32_t cursor = 0;
    for (uint32_t port = qosPolicyPortGetLast(&policy, &cursor); port != QOS_ALL;
         port = qosPolicyPortGetPrev(&policy, &cursor)) {
        uint32_t number = 0;
        if (qosPortGroupOfPort(port, &number) != 0 || number > QOS_PORT_GROUPS || (shown >> number & 1) != 0)
            continue;
        const qosPortGroupT *group = qosPortGroupFind(number);
        if (group == nullptr)
            continue;
        shown |= uint64_t{1} << number;
        char name[NAME_SIZE];
        utlSprint(name, "%u", number);
        switchMakePortString(&group->portMap, members, sizeof members);
        entry_f(&entries, name, members);
    }
    return entries.printed;
}

}  // namespace qosShowObj
