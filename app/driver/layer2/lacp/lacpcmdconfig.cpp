// LACP's part of the configuration script: the ports taken out of LACP's
// control, the managed ports whose settings differ from the defaults
// (grouped by equal settings), the system priority and thrash settings,
// and whether LACP runs. Replayed in this order the lines rebuild the
// settings from the defaults every unit starts with.
#include <iterator>

#include "lacp.h"
#include "lacpcmdint.h"
#include "lacpint.h"
#include "utllayout.h"
#include "utlsprint.h"

namespace {

constexpr char SOURCE[] = "lacpcmdconfig";

// The thrash actions' keywords, by action.
constexpr const char *THRASH_ACTIONS[] = {"NONE", "LEARNDISABLE", "PORTDISABLE", "VLANDISABLE", "LINKDOWN"};

// The settings a port's line compares against the defaults.
struct portSettingsT {
    uint16_t adminKey;
    uint16_t priority;
    uint32_t active;
    uint32_t fast;
    bool operator==(const portSettingsT &) const = default;
};

portSettingsT settingsOf_f(const lacpPortT *record)
{
    return {record->actorAdminKey, record->actorPortPriority, lacpPortActorStateGet(record, LACP_STATE_ACTIVITY),
            lacpPortActorStateGet(record, LACP_STATE_TIMEOUT)};
}

constexpr portSettingsT DEFAULT_SETTINGS{LACP_DEFAULT_ADMIN_KEY, LACP_DEFAULT_PORT_PRIORITY, 1, 1};

void portList_f(utlPrintHandleT out, const char *format, const switchPortMapT *ports, const char *rest)
{
    char list[SWITCH_PORT_STRING_LIMIT];
    switchMakePortStringIncDormant(ports, list, sizeof list, SWITCH_SCOPE_PLAIN);
    utlPrint(out, format, list, rest);
}

void unmanaged_f(utlPrintHandleT out)
{
    switchPortMapT unmanaged{};
    lacpMainCurrentUnmanagedPorts(&unmanaged);
    if (switchPortMapIsEmpty(&unmanaged) == 0)
        portList_f(out, "delete lacp port=%s\r\n", &unmanaged, "");
}

// The longest option text: "adminkey=65535 priority=65535 mode=passive
// periodic=slow " and its NUL.
constexpr uint32_t OPTIONS_SIZE = 64;

// The option text of a group's line, each option followed by a blank;
// empty when every setting is the default.
void optionsText_f(const portSettingsT &settings, char (&text)[OPTIONS_SIZE])
{
    uint32_t used = 0;
    text[0] = '\0';
    if (settings.adminKey != DEFAULT_SETTINGS.adminKey)
        used += utlSprint(text + used, "adminkey=%u ", settings.adminKey);
    if (settings.priority != DEFAULT_SETTINGS.priority)
        used += utlSprint(text + used, "priority=%u ", settings.priority);
    if (settings.active == 0)
        used += utlSprint(text + used, "mode=passive ");
    if (settings.fast == 0)
        utlSprint(text + used, "periodic=slow ");
}

// Managed ports in groups of equal settings, each group led by the first
// port not yet written.
void managed_f(utlPrintHandleT out)
{
    switchPortMapT left{};
    lacpMainManagedPortsGet(&left);
    while (switchPortMapIsEmpty(&left) == 0) {
        switchPortMapT group{};
        bool leader = true;
        portSettingsT settings{};
        absPortNumT cursor = SWITCH_PORT_START;
        absPortNumT port = 0;
        while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
            if (switchPortMapIsMember(&left, port) == 0)
                continue;
            const lacpPortT *record = lacpMainPortRecordGet(port);
            lacpPortCheck(record, SOURCE, __LINE__);
            if (leader)
                settings = settingsOf_f(record);
            else if (!(settingsOf_f(record) == settings))
                continue;
            leader = false;
            switchPortMapAddPort(&group, port);
        }
        // A managed port outside the walk (its board gone) has no line.
        if (leader)
            return;
        switchPortMapSubtract(&group, &left);
        char options[OPTIONS_SIZE];
        optionsText_f(settings, options);
        if (options[0] != '\0')
            portList_f(out, "set lacp port=%s %s\r\n", &group, options);
    }
}

void system_f(utlPrintHandleT out)
{
    uint16_t priority = 0;
    uint32_t action = 0;
    uint32_t timeout = 0;
    lacpMainSystemPriorityGet(&priority);
    lacpMainThrashActionGet(&action);
    lacpMainThrashTimeoutGet(&timeout);
    if (priority == LACP_DEFAULT_SYSTEM_PRIORITY && action == LACP_DEFAULT_THRASH_ACTION &&
        timeout == LACP_DEFAULT_THRASH_TIMEOUT)
        return;
    utlPrint(out, "set lacp");
    if (priority != LACP_DEFAULT_SYSTEM_PRIORITY)
        utlPrint(out, " priority=%u", priority);
    if (action != LACP_DEFAULT_THRASH_ACTION && action < std::size(THRASH_ACTIONS))
        utlPrint(out, " %z=%z", "THRASHACTION", THRASH_ACTIONS[action]);
    if (timeout == 0)
        utlPrint(out, " %z=%z", "THRASHTIMEOUT", "NONE");
    else if (timeout != LACP_DEFAULT_THRASH_TIMEOUT)
        utlPrint(out, " %z=%u", "THRASHTIMEOUT", timeout);
    utlPrint(out, "\r\n");
}

}  // namespace

void lacpGenerateConfigCommands(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeaderModule(out, LACP_MODULE_ID);
    unmanaged_f(out);
    managed_f(out);
    system_f(out);
    if (lacpMainLacpEnabledGet() != 0)
        utlPrint(out, "enable lacp\r\n");
    utlPrint(out, "\r\n");
}
