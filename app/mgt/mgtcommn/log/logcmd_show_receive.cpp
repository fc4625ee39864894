// SHOW LOG RECEIVE: the log reception table, or one entry of it, with
// passwords masked.
#include "logcmd.h"
#include "logint.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t MSG_NO_ENTRY = 287;

constexpr char RULE = '-';
constexpr uint32_t RULE_WIDTH = 70;
constexpr uint32_t ADDRESS_WIDTH = 15;
constexpr uint32_t PROTOCOLS_WIDTH = 11;
constexpr uint32_t FIELD_SIZE = 20;
// Shown in place of any password, whatever its length.
const char *const PASSWORD_MASK = "********";

void entryPrint_f(uint32_t handle, const logReceiveEntryT *entry)
{
    char address[FIELD_SIZE] = "Any";
    char mask[FIELD_SIZE] = "-";
    char protocols[FIELD_SIZE];
    if (entry->address != 0) {
        utlSnprint(address, sizeof address, "%I", entry->address, 0);
        utlSnprint(mask, sizeof mask, "%I", entry->mask, 0);
    }
    utlSnprint(protocols, sizeof protocols, "%s %s %s", (entry->protocols & LOG_PROTOCOL_OLD) != 0 ? "OLD" : "---",
               (entry->protocols & LOG_PROTOCOL_NEW) != 0 ? "NEW" : "---",
               (entry->protocols & LOG_PROTOCOL_SYSLOG) != 0 ? "SYS" : "---");
    const bool password = (entry->protocols & LOG_PROTOCOL_NEW) != 0 && entry->password[0] != '\0';
    utlPrint(handle, " %w %w  %w  %w %s\r\n", address, ADDRESS_WIDTH, mask, ADDRESS_WIDTH, protocols, PROTOCOLS_WIDTH,
             entry->allow != 0 ? "Allow" : "Reject", 6, password ? PASSWORD_MASK : "-");
}

}  // namespace

uint32_t logShowReceive(uint32_t handle, uint32_t one, uint32_t address)
{
    const logReceiveEntryT *only = nullptr;
    if (one != 0) {
        only = logReceiveGet(address);
        if (only == nullptr) {
            logCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_NO_ENTRY);
            return 0;
        }
    }
    utlPrint(handle, "\r\n %w %w  %w  %w %s\r\n%r\r\n", "Address", ADDRESS_WIDTH, "Mask", ADDRESS_WIDTH, "Protocols",
             PROTOCOLS_WIDTH, "Action", 6, "Password", RULE, RULE_WIDTH);
    if (only != nullptr) {
        entryPrint_f(handle, only);
    } else {
        for (uint32_t index = 0; logReceiveAt(index) != nullptr; ++index)
            entryPrint_f(handle, logReceiveAt(index));
    }
    utlPrint(handle, "%r\r\n", RULE, RULE_WIDTH);
    return 1;
}
