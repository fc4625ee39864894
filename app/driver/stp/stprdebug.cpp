// The rapid protocol's display names (machines, machine states, port roles,
// edge settings) and the state and role lines its machines print on ports
// whose state debugging is on.
#include <array>
#include <span>

#include "stpdebug.h"
#include "mono.h"
#include "stpint.h"

namespace {

constexpr char SOURCE[] = "stprdebug";

constexpr std::array<const char *, 9> MACHINE_NAMES = {"", "PIM", "PRS", "PRT", "PST", "TCM", "PPM", "PTX", "BDT"};

// State names by machine; state 0 is "None" in every machine.
constexpr const char *PIM_STATES[] = {"None",    "Disabled", "Aged",      "Update", "Current",
                                      "Superior", "Repeat",  "Agreement", "Receive"};
constexpr const char *PRS_STATES[] = {"None", "Init Bridge", "Role Selection"};
constexpr const char *PRT_STATES[] = {"None",
                                      "Init Port",
                                      "Block Port",
                                      "Backup Port",
                                      "Blocked Port",
                                      "Root Proposed",
                                      "Root Agreed",
                                      "Reroot",
                                      "Root forward",
                                      "Root learn",
                                      "Rerooted",
                                      "Root Port",
                                      "Designated Propose",
                                      "Designated Synced",
                                      "Designated Retired",
                                      "Designated Forward",
                                      "Designated Learn",
                                      "Designated Listen",
                                      "Designated Port"};
constexpr const char *PST_STATES[] = {"None", "Discarding", "Learning", "Forwarding"};
constexpr const char *TCM_STATES[] = {"None",        "Init",        "Inactive",     "Detected", "Notified TCN",
                                      "Notified TC", "Propagating", "Acknowledged", "Active"};
constexpr const char *PPM_STATES[] = {"None", "Init", "Send RSTP", "Sending RSTP", "Send STP", "Sending STP"};
constexpr const char *PTX_STATES[] = {"None",           "Transmit Init", "Transmit Periodic", "Transmit Config",
                                      "Transmit TCN",   "Transmit RSTP", "Idle"};
constexpr const char *BDT_STATES[] = {"None", "Init", "BPDU Seen"};

constexpr std::array<std::span<const char *const>, 9> STATE_NAMES = {
    std::span<const char *const>(), PIM_STATES, PRS_STATES, PRT_STATES, PST_STATES,
    TCM_STATES,                     PPM_STATES, PTX_STATES, BDT_STATES};

constexpr std::array<const char *, 6> ROLE_NAMES = {"", "Disabled", "Root", "Designated", "Alternate", "BackUp"};

constexpr std::array<const char *, 3> EDGE_TEXTS = {"Yes", "No (Forced)", "No"};

}  // namespace

const char *stprMachineName(uint32_t machine)
{
    return machine < MACHINE_NAMES.size() ? MACHINE_NAMES[machine] : "";
}

const char *stprStateName(uint32_t stateCode)
{
    const uint32_t machine = stateCode >> 8;
    const uint32_t state = stateCode & 0xFF;
    if (machine == 0 || machine >= STATE_NAMES.size() || state >= STATE_NAMES[machine].size()) {
        monoAppAssertFail(MONO_APP_ASSERT_DEBUG, SOURCE, __LINE__);
        return "";
    }
    return STATE_NAMES[machine][state];
}

const char *stprRoleName(uint32_t role)
{
    return role < ROLE_NAMES.size() ? ROLE_NAMES[role] : "";
}

void stprStateLog(utlPrintHandleT handle, const stpInstanceT *instance, absPortNumT port, uint32_t stateCode)
{
    utlPrint(handle, "STP: %s Port %P %s New state: %s\r\n", instance->name, switchPortGetDisplayNum(port),
             stprMachineName(stateCode >> 8), stprStateName(stateCode));
}

void stprRoleLog(utlPrintHandleT handle, const stpInstanceT *instance, absPortNumT port, uint32_t role)
{
    utlPrint(handle, "STP: %s Port %P %s  New role: %s\r\n", instance->name, switchPortGetDisplayNum(port), "PRS",
             stprRoleName(role));
}

uint32_t stprEdgeDisplayIndex(const stpPortT *record)
{
    if (record->rapidVars.adminEdgePort == 0)
        return STPR_EDGE_NO;
    return record->rapidVars.operEdge != 0 ? STPR_EDGE_YES : STPR_EDGE_FORCED_NO;
}

const char *stprEdgeDisplayText(const stpPortT *record)
{
    return EDGE_TEXTS[stprEdgeDisplayIndex(record)];
}
