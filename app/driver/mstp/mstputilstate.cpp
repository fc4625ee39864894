// The machines' display names (machines, states, roles) and the debug lines
// of state and role changes, printed to the tree port whose debug block
// asks for them.
#include <array>
#include <span>

#include "mstpint.h"
#include "mstpmachint.h"
#include "utlprint.h"

namespace {

constexpr const char SOURCE[] = "mstputil";

constexpr const char *PIM_STATES[] = {"None",    "Disabled", "Aged",    "Update",  "Current", "Superior Designated",
                                      "Repeated Designated", "Root", "Receive", "Other"};
constexpr const char *PRS_STATES[] = {"None", "Init bridge", "Role Selection"};
constexpr const char *PRT_STATES[] = {"None",   "Init Port", "Block Port", "Backup Port", "Blocked Port",
                                      "Proposed", "Proposing", "Agrees",     "Synced",      "Reroot",
                                      "Forward",  "Learn",     "Listen",     "Rerooted",    "Root",
                                      "Active Port"};
constexpr const char *PST_STATES[] = {"None", "Discarding", "Learning", "Forwarding"};
constexpr const char *TCM_STATES[] = {"None",        "Init",        "Inactive",     "Detected", "Notified TCN",
                                      "Notified TC", "Propagating", "Acknowledged", "Active"};
constexpr const char *PPM_STATES[] = {"None", "Init", "Send RSTP", "Sending RSTP", "Send STP", "Sending STP"};
constexpr const char *PTX_STATES[] = {"None",         "Transmit Init", "Transmit Periodic", "Transmit Config",
                                      "Transmit TCN", "Transmit RSTP", "Idle"};
constexpr const char *PRX_STATES[] = {"None", "Discard", "Receive"};
constexpr const char *BDT_STATES[] = {"None", "Init", "BPDU Seen"};
constexpr const char *PTM_STATES[] = {"None", "One Second", "Tick"};

// One machine's names and its state-machine mask bit, by machine number.
struct machineNamesT {
    const char *name;
    std::span<const char *const> states;
    uint32_t mask;
};
constexpr std::array<machineNamesT, MSTP_MACH_COUNT + 1> MACHINES = {{
    {nullptr, {}, 0},
    {"PIM", PIM_STATES, MSTP_SM_MASK_PIM},
    {"PRS", PRS_STATES, MSTP_SM_MASK_PRS},
    {"PRT", PRT_STATES, MSTP_SM_MASK_PRT},
    {"PST", PST_STATES, MSTP_SM_MASK_PST},
    {"TCM", TCM_STATES, MSTP_SM_MASK_TCM},
    {"PPM", PPM_STATES, MSTP_SM_MASK_PPM},
    {"PTX", PTX_STATES, MSTP_SM_MASK_PTX},
    {"PRX", PRX_STATES, MSTP_SM_MASK_PRX},
    {"BDT", BDT_STATES, MSTP_SM_MASK_BDT},
    {"PTM", PTM_STATES, MSTP_SM_MASK_PTM},
}};
static_assert(std::size(PIM_STATES) == MSTP_PIM_STATES + 1 && std::size(PRS_STATES) == MSTP_PRS_STATES + 1 &&
              std::size(PRT_STATES) == MSTP_PRT_STATES + 1 && std::size(PST_STATES) == MSTP_PST_STATES + 1 &&
              std::size(TCM_STATES) == MSTP_TCM_STATES + 1 && std::size(PPM_STATES) == MSTP_PPM_STATES + 1 &&
              std::size(PTX_STATES) == MSTP_PTX_STATES + 1 && std::size(PRX_STATES) == MSTP_PRX_STATES + 1 &&
              std::size(BDT_STATES) == MSTP_BDT_STATES + 1 && std::size(PTM_STATES) == MSTP_PTM_STATES + 1);

constexpr const char *ROLE_NAMES[] = {"Disabled Port",  "Root Port",   "Designated Port",
                                      "Alternate Port", "Backup Port", "Master Port"};

// The names of a state code's machine; a code outside the ten machines or
// past its machine's last state is an impossible state.
const machineNamesT &machineOf_f(uint32_t state)
{
    const uint32_t machine = mstpStateMachine(state);
    if (machine == 0 || machine > MSTP_MACH_COUNT || mstpStateIndex(state) >= MACHINES[machine].states.size())
        mstpAssertFail(SOURCE, __LINE__);
    return MACHINES[machine];
}

bool perTree_f(uint32_t state)
{
    const uint32_t machine = mstpStateMachine(state);
    return machine >= MSTP_MACH_PIM && machine <= MSTP_MACH_TCM;
}

bool asks_f(const mstpDebugBlockT &debug, uint32_t mode, uint32_t mask)
{
    if ((debug.modes & mode) == 0)
        return false;
    return mode != MSTP_DEBUG_STATE || (debug.mask & mask) != 0;
}

void treePrefix_f(utlPrintHandleT out, uint32_t treeId)
{
    if (treeId == MSTP_CIST_ID)
        utlPrint(out, "cist: ");
    else
        utlPrint(out, "msti%u: ", treeId);
}

// The tree port's handle when its own debug block asks for the line.
bool treePortHandle_f(uint32_t treeId, absPortNumT port, uint32_t mask, uint32_t *handle)
{
    const mstpTreePortVarsT *vars = mstpTreePortVarsGet(treeId, port);
    if (vars == nullptr || !asks_f(vars->debug, MSTP_DEBUG_STATE, mask))
        return false;
    *handle = vars->debug.output;
    return true;
}

}  // namespace

const char *mstpStateNameGet(uint32_t state)
{
    return machineOf_f(state).states[mstpStateIndex(state)];
}

const char *mstpMachineNameGet(uint32_t state)
{
    return machineOf_f(state).name;
}

const char *mstpRoleNameGet(uint32_t role)
{
    return role < std::size(ROLE_NAMES) ? ROLE_NAMES[role] : "Unknown";
}

uint32_t mstpDebugHandleGet(absPortNumT port, uint32_t mode, uint32_t mask, uint32_t *handle, uint32_t *treeId)
{
    const mstpTreePortVarsT *cist = mstpTreePortVarsGet(MSTP_CIST_ID, port);
    if (cist == nullptr)
        return 0;
    uint32_t found = MSTP_CIST_ID;
    const mstpDebugBlockT *debug = asks_f(cist->debug, mode, mask) ? &cist->debug : nullptr;
    if (debug == nullptr && mstpBridge_g.mstiList != nullptr) {
        utlListIterT it{};
        for (utlListIterInit(&it, mstpBridge_g.mstiList); utlListIterValid(&it);) {
            const auto *msti = reinterpret_cast<const mstpTreeT *>(utlListIterGet(&it));
            const mstpTreePortT *treePort = msti->ports[port];
            if (treePort != nullptr && asks_f(treePort->vars.debug, mode, mask)) {
                found = msti->mstiId;
                debug = &treePort->vars.debug;
                break;
            }
        }
    }
    if (debug == nullptr)
        return 0;
    *handle = debug->output;
    if (treeId != nullptr)
        *treeId = found;
    return 1;
}

uint32_t mstpDebugStateLine(uint32_t treeId, absPortNumT port, uint32_t state)
{
    const machineNamesT &machine = machineOf_f(state);
    if (machine.mask == 0)
        return 0;
    uint32_t handle = 0;
    uint32_t tree = treeId;
    if (perTree_f(state) ? !treePortHandle_f(treeId, port, machine.mask, &handle)
                         : mstpDebugHandleGet(port, MSTP_DEBUG_STATE, machine.mask, &handle, &tree) == 0)
        return 0;
    treePrefix_f(handle, tree);
    utlPrint(handle, "Port %P %s New state: %s\r\n", switchPortGetDisplayNum(port), machine.name,
             machine.states[mstpStateIndex(state)]);
    return 1;
}

uint32_t mstpDebugRoleLine(uint32_t treeId, absPortNumT port, uint32_t role)
{
    uint32_t handle = 0;
    if (!treePortHandle_f(treeId, port, MSTP_SM_MASK_PRS, &handle))
        return 0;
    treePrefix_f(handle, treeId);
    utlPrint(handle, "Port %P PRS  New role: %s\r\n", switchPortGetDisplayNum(port), mstpRoleNameGet(role));
    return 1;
}
