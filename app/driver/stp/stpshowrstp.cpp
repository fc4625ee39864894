// SHOW STP PORT RSTPSTATE: the current state of each rapid machine, the
// bridge's role selection and every selected port's six port machines.
#include "stpdebug.h"
#include "stprint.h"
#include "stpshowint.h"

namespace {

// The name of a machine's state; a machine that has not run shows its
// state 0 ("None").
const char *stateName_f(uint32_t machine, uint32_t code)
{
    return stprStateName(code == STPR_STATE_NONE ? stprStateCode(machine, STPR_STATE_NONE) : code);
}

struct machineLineT {
    const char *label;
    uint32_t dots;
    uint32_t machine;
    uint32_t stpRapidPortT::*state;
};

constexpr machineLineT PORT_MACHINES[] = {
    {"Port Information", 20, STPR_PIM, &stpRapidPortT::pimState},
    {"Port Role Transitions", 15, STPR_PRT, &stpRapidPortT::prtState},
    {"Port State Transition", 15, STPR_PST, &stpRapidPortT::pstState},
    {"Topology Change", 21, STPR_TCM, &stpRapidPortT::tcmState},
    {"Port Protocol Migration", 13, STPR_PPM, &stpRapidPortT::ppmState},
    {"Port Transmit", 23, STPR_PTX, &stpRapidPortT::ptxState},
};

void port_f(uint32_t out, absPortNumT port, const stpRapidPortT &v)
{
    utlPrint(out, "   Port %r %P\r\n", '.', 34, switchPortGetDisplayNum(port));
    utlPrint(out, "     Port State Machines %r STATE \r\n", '.', 17);
    for (const machineLineT &line : PORT_MACHINES)
        utlPrint(out, "     %s %r %s \r\n", line.label, '.', line.dots, stateName_f(line.machine, v.*line.state));
}

void instance_f(uint32_t out, const stpInstanceT *instance, const switchPortMapT *ports)
{
    utlPrint(out, " STP Name: %s \r\n", instance->name);
    utlPrint(out, "   Bridge Level State Machine %r STATE \r\n", '.', 12);
    utlPrint(out, "     Port Role Selection %r %s \r\n", '.', 17, stateName_f(STPR_PRS, instance->rapid.prsState));
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const stpPortT *record = stpInstancePortGet(instance, port);
        if (record != nullptr && (ports == nullptr || switchPortMapIsMember(ports, port) != 0))
            port_f(out, port, record->rapidVars);
    }
}

}  // namespace

int32_t stpShowRstpState(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpShowChosen(context, instances);
    if (count == 0)
        return 0;
    const uint32_t out = stpCmdOut(context);
    const stpCmdParamsT *params = stpCmdParams(context);
    const switchPortMapT *ports = params->slot[STP_P_PORT].valueGiven != 0 ? &params->ports : nullptr;
    const bool all = !stpCmdNamed(params);
    utlPrint(out, "\r\n RSTP State Information \r\n%r\r\n", '-', STP_SHOW_RULE_WIDTH);
    for (uint32_t i = 0; i < count; ++i) {
        instance_f(out, instances[i], ports);
        if (all)
            utlPrint(out, "\r\n");
    }
    utlPrint(out, "%r\r\n", '-', STP_SHOW_RULE_WIDTH);
    return 1;
}
