// SHOW INTERFACE: the summary of the table, one interface's details and
// counters, or every interface's counters.
#include <cctype>

#include "shell_cmd_interface.h"
#include "shell_cmd_interface_int.h"
#include "sys.h"
#include "utllayout.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint32_t RULE_WIDTH = 78;
constexpr uint32_t UPTIME_TEXT_MAX = 48;
constexpr uint32_t NAME_WIDTH_DETAIL = 15;
constexpr uint32_t STATUS_WIDTH = 12;
constexpr int32_t SLOT_WIDTH = -4;
constexpr uint32_t NAME_WIDTH_ROW = 10;
constexpr uint32_t COUNTER_INDENT = 1;
constexpr uint32_t PPP_FR_LINKS = 0;

const char *enabledText_f(uint32_t enable)
{
    return enable == IF_ENABLED ? "Enabled " : "Disabled";
}

// ifDescr begins with "vlan", in any case: its counters are the software's.
bool softwareOnly_f(const ifRecordT *record)
{
    static constexpr char VLAN[] = "vlan";
    if (record->ifDescrLength < sizeof VLAN - 1)
        return false;
    for (uint32_t i = 0; i < sizeof VLAN - 1; ++i) {
        if (std::tolower(static_cast<unsigned char>(record->ifDescr[i])) != VLAN[i])
            return false;
    }
    return true;
}

// The ten counters in two columns: in on the left, out on the right, each
// less its baseline.
void countersShow_f(uint32_t handle, const ifRecordT *record)
{
    struct rowT {
        const char *inLabel;
        uint32_t inCounter;
        const char *outLabel;
        uint32_t outCounter;
    };
    static constexpr rowT ROWS[] = {
        {"ifInOctets", IF_COUNTER_IN_OCTETS, "ifOutOctets", IF_COUNTER_OUT_OCTETS},
        {"ifInUcastPkts", IF_COUNTER_IN_UCAST, "ifOutUcastPkts", IF_COUNTER_OUT_UCAST},
        {"ifInNUcastPkts", IF_COUNTER_IN_NUCAST, "ifOutNUcastPkts", IF_COUNTER_OUT_NUCAST},
        {"ifInDiscards", IF_COUNTER_IN_DISCARDS, "ifOutDiscards", IF_COUNTER_OUT_DISCARDS},
        {"ifInErrors", IF_COUNTER_IN_ERRORS, "ifOutErrors", IF_COUNTER_OUT_ERRORS},
    };
    for (const rowT &row : ROWS) {
        printCounterVar(handle, 1, COUNTER_INDENT, nullptr, row.inLabel, "%u",
                        ifCounterShown(record, row.inCounter));
        printCounterVar(handle, 2, COUNTER_INDENT, nullptr, row.outLabel, "%u",
                        ifCounterShown(record, row.outCounter));
    }
    utlPrint(handle, "\r\n");
}

void detailShow_f(uint32_t handle, const ifRecordT *record)
{
    char name[IF_TEXT_MAX + 1];
    utlPrint(handle, "\r\n");
    utlPrint(handle, "Interface.................. %w  \r\n", intCmdName(record, name),
             NAME_WIDTH_DETAIL);
    utlPrint(handle, "  ifIndex.................. %u  \r\n", record->ifIndex);
    utlPrint(handle, "  ifMTU.................... %u  \r\n", record->ifMtu);
    utlPrint(handle, "  ifSpeed.................. %u  \r\n", record->ifSpeed);
    utlPrint(handle, "  ifAdminStatus............ %w  \r\n", ifOperStatusName(record->ifAdminStatus),
             STATUS_WIDTH);
    utlPrint(handle, "  ifOperStatus............. %w  \r\n", ifOperStatusName(record->ifOperStatus),
             STATUS_WIDTH);
    utlPrint(handle, "  ifLinkUpDownTrapEnable... %s  \r\n",
             enabledText_f(record->ifLinkUpDownTrapEnable));
    utlPrint(handle, "  TrapLimit................ %u  \r\n", record->trapLimit);
    utlPrint(handle,
             softwareOnly_f(record) ? "\r\nInterface Counters (software only)\r\n"
                                    : "\r\nInterface Counters\r\n");
    countersShow_f(handle, record);
}

void allCountersShow_f(uint32_t handle, bool systemOnly)
{
    utlPrint(handle, "\r\nInterface Counters\r\n");
    for (uint32_t slot = 1; slot <= intCmdTableLast(systemOnly); ++slot) {
        const ifRecordT *record = intCmdTableSlot(slot, systemOnly);
        if (record == nullptr)
            continue;
        const uint32_t length =
            record->ifDescrLength < IF_TEXT_MAX ? record->ifDescrLength : IF_TEXT_MAX;
        utlPrint(handle,
                 softwareOnly_f(record) ? "\r\nInterface: %W (software only)" : "\r\nInterface: %W",
                 record->ifDescr, length, length);
        countersShow_f(handle, record);
    }
}

void summaryShow_f(uint32_t handle, bool systemOnly)
{
    char uptime[UPTIME_TEXT_MAX];
    sysUptimeFormat(sysUptimeTicksGet(), uptime);
    utlPrint(handle, "\r\n  Interfaces                                 sysUpTime: %s\r\n", uptime);
    utlPrint(handle, "\r\n  DynamicLinkTraps.....%s\r\n  TrapLimit............%u\r\n\r\n",
             enabledText_f(ifDynamicTrap_g.enable), ifDynamicTrap_g.limit);
    utlPrint(handle, "  Number of unencrypted PPP/FR links.....%u\r\n\r\n", PPP_FR_LINKS);
    utlPrint(handle, "  ifIndex Interface      ifAdminStatus   ifOperStatus     ifLastChange\r\n");
    utlPrint(handle, "%r\r\n", '-', RULE_WIDTH);
    for (uint32_t slot = 1; slot <= intCmdTableLast(systemOnly); ++slot) {
        const ifRecordT *record = intCmdTableSlot(slot, systemOnly);
        if (record == nullptr)
            continue;
        char name[IF_TEXT_MAX + 1];
        sysUptimeFormat(record->ifLastChange, uptime);
        utlPrint(handle, "   %U   %w     %w    %w     %s\r\n", slot, SLOT_WIDTH,
                 intCmdName(record, name), NAME_WIDTH_ROW, ifOperStatusName(record->ifAdminStatus),
                 STATUS_WIDTH, ifOperStatusName(record->ifOperStatus), STATUS_WIDTH, uptime);
    }
    utlPrint(handle, "%r\r\n", '-', RULE_WIDTH);
}

int32_t showExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const intCmdBlockT *block = intCmdBlockGet(context);
    const bool systemOnly = block->seen[INT_PARAM_SYSTEMONLY] != 0;
    if (block->dynamic) {
        intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_INVALID_INTERFACE);
        return 0;
    }
    if (block->ifIndex != 0) {
        const ifRecordT *record = intCmdRecordGet(block->ifIndex, systemOnly);
        if (record == nullptr) {
            intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_INVALID_INTERFACE);
            return 0;
        }
        detailShow_f(context->handle, record);
        return 1;
    }
    if (block->seen[INT_PARAM_COUNTERS] != 0) {
        allCountersShow_f(context->handle, systemOnly);
        return 1;
    }
    summaryShow_f(context->handle, systemOnly);
    return 1;
}

}  // namespace

const utlCmdRecordT intShowRecord_g{"SHOW INTERFACE", intShowParams_g, intCmdBegin, intCmdStore,
                                    showExecute_f, nullptr};

void intShowSummary(cmdContextT *context)
{
    summaryShow_f(context->handle, false);
}
