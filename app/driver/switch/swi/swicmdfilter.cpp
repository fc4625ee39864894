// ADD, DELETE and SHOW SWITCH FILTER: the static filter entries of ports
// (one MAC address in one VLAN forwarded to or discarded on a port).
#include <cstring>
#include <strings.h>

#include "swicmd.h"
#include "swistatic.h"
#include "swistaticlist.h"
#include "user.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t MSG_REQUIRED = 59;
constexpr uint32_t MSG_NOT_EXIST = 259;
constexpr uint32_t MSG_FULL = 270;
constexpr uint32_t MSG_NOT_MEMBER = 281;
constexpr uint32_t MSG_EXISTS = 282;
constexpr uint32_t MSG_MULTICAST = 283;
constexpr uint32_t MSG_NOT_UNTAGGED = 284;
constexpr uint32_t MSG_NO_ENTRY = 285;
constexpr uint32_t MSG_FAILED = 288;
constexpr uint32_t MSG_MIRROR_PORT = 304;
constexpr uint32_t MSG_BAD_PORT = 353;
constexpr uint32_t MSG_BROADCAST = 370;
constexpr uint32_t MSG_SAME_VALUE = 424;
constexpr uint32_t MSG_NO_ALL = 427;
constexpr int32_t RULE = 75;
constexpr uint32_t VLAN_COLUMN = 24;
constexpr uint32_t VLAN_TEXT = 64;
constexpr uint32_t PORT_WIDTH = 4;
constexpr int32_t ENTRY_WIDTH = 4;
constexpr uint32_t PORT_TEXT = 16;
constexpr uint32_t CONTINUATION = 7;
constexpr uint8_t BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr const char *KIND_NAMES[] = {"null", "Discard", "Forward"};

bool vlanAll_f() { return switchCmdValued(SWITCH_P_VLAN) && switchCmd_g.vlanByNumber == 0 &&
                          strcasecmp(switchCmd_g.vlanName, "ALL") == 0; }

// The first of DESTADDRESS, PORT and ACTION that is missing (nullptr when all are there).
const char *missing_f(const char *const names[], const uint8_t ids[], uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (!switchCmdValued(ids[i]))
            return names[i];
    }
    return nullptr;
}

// The VID the new entry goes into: the VLAN given, or the port's untagged
// one; 0 after a message.
uint32_t entryVid_f(const cmdContextT *context, absPortNumT port, uint32_t displayNum)
{
    if (!switchCmdValued(SWITCH_P_VLAN)) {
        uint32_t vid = 0;
        if (vlanGetPortUntaggedVid(port, &vid) == 0 || vid == 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_UNTAGGED, displayNum);
            return 0;
        }
        return vid;
    }
    if (vlanAll_f()) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_ALL, "VLAN");
        return 0;
    }
    vlanKeyT key{};
    key.vid = switchCmd_g.vid;
    switchPortMapT members{};
    if (vlanGetAllPorts(&key, &members) == 0 || switchPortMapIsMember(&members, port) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_MEMBER, "The port specified", "the VLAN specified");
        return 0;
    }
    return switchCmd_g.vid;
}

// The address refusals: broadcast, multicast, the unit's own; true refused.
bool addressRefused_f(const cmdContextT *context, const uint8_t *mac)
{
    if (std::memcmp(mac, BROADCAST, sizeof BROADCAST) == 0)
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BROADCAST);
    else if ((mac[0] & 1) != 0)
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MULTICAST);
    else if (std::memcmp(mac, switchGetMacAddress(), sizeof BROADCAST) == 0)
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_SAME_VALUE, "DESTADDRESS", "the MAC address of this device");
    else
        return false;
    return true;
}

bool entryExists_f(const uint8_t *mac, uint32_t vid)
{
    absPortNumT port = 0;
    return switchStaticMacFind(mac, vid, &port) != 0;
}

utlPrintHandleT handle_f(const cmdContextT *context) { return static_cast<utlPrintHandleT>(context->handle); }

// The VLAN column: "name (vid)" centred in 24 characters, a longer text
// split over two lines; "(vid)" for a VLAN that no longer exists.
void vlanColumn_f(utlPrintHandleT handle, uint32_t vid)
{
    char text[VLAN_TEXT];
    const vlanRecordT *vlan = vlanGetVlanPt(vid);
    if (vlan != nullptr)
        utlSnprint(text, sizeof text, "%s (%u)", vlan->name, vid);
    else
        utlSnprint(text, sizeof text, "(%u)", vid);
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (length <= VLAN_COLUMN) {
        const uint32_t left = (VLAN_COLUMN - length) / 2;
        utlPrint(handle, "%r%s%r ", ' ', left, text, ' ', VLAN_COLUMN - length - left);
        return;
    }
    const uint32_t half = length / 2;
    const uint32_t left = (VLAN_COLUMN - half) / 2;
    utlPrint(handle, "%r%W\r\n", ' ', left, text, half, half);
    const uint32_t rest = length - half;
    utlPrint(handle, "%r%r%s%r ", ' ', CONTINUATION, ' ', left, text + half, ' ',
             VLAN_COLUMN > left + rest ? VLAN_COLUMN - left - rest : 0);
}

bool selected_f(const switchStaticAddrT &entry)
{
    if (switchCmdValued(SWITCH_P_ENTRY) && (entry.index >= SWITCH_CMD_ENTRIES || switchCmd_g.entry[entry.index] == 0))
        return false;
    if (switchCmdValued(SWITCH_P_VLAN) && entry.vid != switchCmd_g.vid)
        return false;
    if (switchCmdValued(SWITCH_P_ADDRESS) && std::memcmp(entry.mac, switchCmd_g.mac, sizeof entry.mac) != 0)
        return false;
    return !switchCmdValued(SWITCH_P_ACTION) || entry.kind == switchCmd_g.value[SWITCH_P_ACTION];
}

void entryLine_f(utlPrintHandleT handle, const switchStaticAddrT &entry, uint32_t displayNum)
{
    utlPrint(handle, "  %U   ", entry.index, ENTRY_WIDTH);
    vlanColumn_f(handle, entry.vid);
    char port[PORT_TEXT];
    utlSnprint(port, sizeof port, "%P", displayNum);
    const char *kind = entry.kind < sizeof KIND_NAMES / sizeof KIND_NAMES[0] ? KIND_NAMES[entry.kind] : "null";
    utlPrint(handle, "%E     %w  %s %s\r\n", entry.mac, port, PORT_WIDTH, kind,
             entry.counted == 0 ? "Static" : "Learn");
}

}  // namespace

int32_t switchCmdAddFilter(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    static constexpr const char *NAMES[] = {"DESTADDRESS", "PORT", "ACTION"};
    static constexpr uint8_t IDS[] = {SWITCH_P_ADDRESS, SWITCH_P_FILTER_PORT, SWITCH_P_ACTION};
    if (const char *name = missing_f(NAMES, IDS, 3); name != nullptr) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, name);
        return 0;
    }
    const absPortNumT port = switchCmd_g.value[SWITCH_P_FILTER_PORT];
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_PORT);
        return 0;
    }
    if (record->switchInstPt != nullptr && record->switchInstPt->mirrorPort == port) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_MIRROR_PORT);
        return 0;
    }
    if (record->staticListCount >= SWITCH_STATIC_LIST_MAX) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FULL, "Permanent Database", "filter entries");
        return 0;
    }
    const uint32_t index =
        switchCmdValued(SWITCH_P_ENTRY) ? switchCmd_g.value[SWITCH_P_ENTRY] : record->staticListCount;
    if (index > record->staticListCount) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EXIST, "filter entry");
        return 0;
    }
    if (addressRefused_f(context, switchCmd_g.mac))
        return 0;
    const uint32_t vid = entryVid_f(context, port, record->displayNum);
    if (vid == 0)
        return 0;
    if (entryExists_f(switchCmd_g.mac, vid)) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_EXISTS);
        return 0;
    }
    const uint32_t counted = switchCmdGiven(SWITCH_P_LEARN) ? 1 : 0;
    if (switchStaticMacAdd(index, switchCmd_g.mac, vid, port, switchCmd_g.value[SWITCH_P_ACTION], counted, 1, 1) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return 0;
    }
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdDeleteFilter(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    static constexpr const char *NAMES[] = {"ENTRY", "PORT"};
    static constexpr uint8_t IDS[] = {SWITCH_P_ENTRY, SWITCH_P_FILTER_PORT};
    if (const char *name = missing_f(NAMES, IDS, 2); name != nullptr) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED, name);
        return 0;
    }
    const absPortNumT port = switchCmd_g.value[SWITCH_P_FILTER_PORT];
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_PORT);
        return 0;
    }
    if (switchCmd_g.entryHighest >= record->staticListCount) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_ENTRY, switchCmd_g.entryHighest);
        return 0;
    }
    if (switchStaticMacDeleteFlagged(switchCmd_g.entry, port) == 0) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return 0;
    }
    switchCmdSuccess(context);
    return 1;
}

int32_t switchCmdShowFilter(cmdContextT *context, const utlCmdRecordT *)
{
    if (vlanAll_f()) {
        switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_ALL, "VLAN");
        return 0;
    }
    const utlPrintHandleT handle = handle_f(context);
    utlPrint(handle, "\r\n Switch Filters\r\n%r\r\n", '-', RULE);
    utlPrint(handle, " Entry %rVLAN%r Destination Address   Port  Action  Source\r\n", ' ', 10, ' ', 10);
    utlPrint(handle, "%r\r\n", '-', RULE);
    bool any = false;
    bool printed = false;
    absPortNumT lastPort = SWITCH_PORT_NONE;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (record == nullptr || record->staticList == nullptr)
            continue;
        if (switchCmdValued(SWITCH_P_PORT) && switchPortMapIsMember(&switchCmd_g.portMap, port) == 0)
            continue;
        any = true;
        for (const switchStaticAddrT *entry = record->staticList; entry != nullptr; entry = entry->next) {
            if (!selected_f(*entry))
                continue;
            if (printed && lastPort != port)
                utlPrint(handle, "\r\n");
            entryLine_f(handle, *entry, record->displayNum);
            printed = true;
            lastPort = port;
        }
    }
    if (!any)
        utlPrint(handle, " No filter entries\r\n");
    else if (!printed)
        utlPrint(handle, " No matching filter entries found\r\n");
    utlPrint(handle, "%r\r\n", '-', RULE);
    return 1;
}
