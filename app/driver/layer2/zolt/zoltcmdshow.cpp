// SHOW ZOLT, SHOW ZOLT COUNTER and SHOW ZOLT DEBUG: each domain's settings
// and ring state, its frame counters, and its debug settings.
#include <cstring>

#include "swistatic.h"
#include "tty.h"
#include "user.h"
#include "utlsprint.h"
#include "utlstr.h"
#include "vlan.h"
#include "zoltcmdint.h"

namespace {

constexpr uint32_t RULE_WIDTH = 75;
constexpr uint32_t DATA_VLAN_INDENT = 32;
constexpr uint32_t PORT_LIST_INDENT = 33;
constexpr uint32_t LINE_WIDTH = 79;
constexpr uint32_t COUNTER_WIDTH = 10;
constexpr uint32_t NAME_COLUMN = 19;
constexpr uint32_t DEBUG_MODES_WIDTH = 26;
constexpr uint32_t DEBUG_OUTPUT_WIDTH = 15;
constexpr uint16_t SESSION_ASYN = 1;

constexpr const char *STATE_TEXT[ZOLT_STATE_COUNT] = {"Idle",     "Complete",   "Failed",
                                                      "Links-Up", "Links-Down", "Pre-Forwarding"};

// The labels of one ring port's lines on a master and on a transit node,
// with the dots that follow each.
struct portLabelsT {
    const char *port;
    uint32_t portDots;
    const char *status;
    uint32_t statusDots;
    const char *direction;
    uint32_t directionDots;
};
constexpr portLabelsT MASTER_LABELS[2] = {{" Primary Port %r ", 18, " Primary Port Status %r ", 11, nullptr, 0},
                                          {" Secondary Port %r ", 16, " Secondary Port Status %r ", 9, nullptr, 0}};
constexpr portLabelsT TRANSIT_LABELS[2] = {
    {" First Port %r ", 20, " First Port Status %r ", 13, " First Port Direction %r ", 10},
    {" Second Port %r ", 19, " Second Port Status %r ", 12, " Second Port Direction %r ", 9}};

// A trunk member shows its trunk's members as a port list, wrapped under
// the value column.
void portValue_f(uint32_t out, absPortNumT port)
{
    switchPortMapT members{};
    if (switchPortInTrunk(port) == 0 || switchPortGetTrunkPortMap(port, &members) == 0) {
        utlPrint(out, "%P\r\n", switchPortGetDisplayNum(port));
        return;
    }
    char text[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(&members, text, sizeof text);
    const char *rest = text;
    uint32_t length = static_cast<uint32_t>(std::strlen(rest));
    constexpr uint32_t room = LINE_WIDTH - PORT_LIST_INDENT;
    while (length > room) {
        uint32_t cut = room;
        while (cut > 0 && rest[cut - 1] != ',')
            --cut;
        if (cut == 0)
            cut = room;
        utlPrint(out, "%W\r\n%r", rest, cut, cut, ' ', PORT_LIST_INDENT);
        rest += cut;
        length -= cut;
    }
    utlPrint(out, "%s\r\n", rest);
}

const char *portStatus_f(const zoltDomainT *domain, uint32_t i)
{
    if (domain->enabled == 0)
        return "Unknown";
    if (domain->link[i] == 0)
        return "Down";
    return domain->blockState[i] == ZOLT_BLOCK_BLOCKED ? "Blocked" : "Forwarding";
}

void ports_f(uint32_t out, const zoltDomainT *domain)
{
    const portLabelsT *labels = domain->mode == ZOLT_MODE_MASTER ? MASTER_LABELS : TRANSIT_LABELS;
    for (uint32_t i = 0; i < 2; ++i) {
        utlPrint(out, labels[i].port, '.', labels[i].portDots);
        portValue_f(out, domain->ringPort[i]);
        utlPrint(out, labels[i].status, '.', labels[i].statusDots);
        utlPrint(out, "%s \r\n", portStatus_f(domain, i));
        if (labels[i].direction == nullptr)
            continue;
        utlPrint(out, labels[i].direction, '.', labels[i].directionDots);
        utlPrint(out, "%s\r\n", domain->direction[i] == ZOLT_DIRECTION_UPSTREAM ? "Upstream" : "Downstream");
    }
}

void dataVlans_f(uint32_t out, const zoltDomainT *domain)
{
    utlPrint(out, " Data VLAN(s) %r ", '.', 18);
    bool first = true;
    utlListIterT iterator{};
    utlListIterInit(&iterator, domain->dataVlans);
    while (utlListIterValid(&iterator)) {
        const auto *vlan = reinterpret_cast<const zoltDataVlanT *>(utlListIterNext(&iterator));
        if (first)
            utlPrint(out, "%s (%u)\r\n", vlan->name, vlan->vid);
        else
            utlPrint(out, "%r %s (%u)\r\n", ' ', DATA_VLAN_INDENT, vlan->name, vlan->vid);
        first = false;
    }
    if (first)
        utlPrint(out, "None\r\n");
}

void domain_f(uint32_t out, const zoltDomainT *domain)
{
    const bool master = domain->mode == ZOLT_MODE_MASTER;
    utlPrint(out, " Name %r %s\r\n", '.', 24, domain->name);
    utlPrint(out, " Mode %r %s\r\n", '.', 26, master ? "Master" : "Transit");
    utlPrint(out, " Status %r %s\r\n", '.', 24, domain->enabled != 0 ? "Enabled" : "Disabled");
    utlPrint(out, " State %r %s\r\n", '.', 25, domain->state < ZOLT_STATE_COUNT ? STATE_TEXT[domain->state] : "");
    const vlanRecordT *control = vlanGetVlanPt(domain->controlVid);
    utlPrint(out, " Control Vlan %r %s (%u)\r\n", '.', 18, control != nullptr ? control->name : "",
             domain->controlVid);
    dataVlans_f(out, domain);
    ports_f(out, domain);
    if (master) {
        const utlPrintDurationT hello = zoltCmdDuration(domain->helloMs);
        const utlPrintDurationT failover = zoltCmdDuration(domain->failoverMs);
        utlPrint(out, " Hello Time %r %t\r\n", '.', 20, &hello);
        utlPrint(out, " Failover Time %r %t\r\n", '.', 17, &failover);
        utlPrint(out, " Ring Flap Time %r %u s\r\n", '.', 16, domain->ringFlapS);
    }
    utlPrint(out, " Trap %r %s\r\n", '.', 26, domain->trap == ZOLT_TRAP_ENABLED ? "Enabled" : "Disabled");
    if (master)
        return;
    utlPrint(out, " Master Node %r ", '.', 19);
    static constexpr uint8_t NONE[6] = {};
    if (std::memcmp(domain->masterMac, NONE, sizeof NONE) == 0)
        utlPrint(out, "Unknown\r\n");
    else
        utlPrint(out, "%E\r\n", domain->masterMac);
}

void counters_f(uint32_t out, const zoltDomainT *domain)
{
    const uint32_t *c = domain->counter;
    const uint32_t received =
        c[ZOLT_RX_HEALTH] + c[ZOLT_RX_RING_UP] + c[ZOLT_RX_RING_DOWN] + c[ZOLT_RX_LINK_DOWN] + c[ZOLT_RX_INVALID];
    const uint32_t sent = c[ZOLT_TX_HEALTH] + c[ZOLT_TX_RING_UP] + c[ZOLT_TX_RING_DOWN] + c[ZOLT_TX_LINK_DOWN];
    const int32_t w = COUNTER_WIDTH;
    utlPrint(out, " Name: %s\r\n", domain->name);
    utlPrint(out, "  Receive:                                Transmit:\r\n");
    utlPrint(out, "  Total ZOLT Packets       %U     Total ZOLT Packets     %U\r\n", received, w, sent, w);
    utlPrint(out, "  Health                   %U     Health                 %U\r\n", c[ZOLT_RX_HEALTH], w,
             c[ZOLT_TX_HEALTH], w);
    utlPrint(out, "  Ring Up                  %U     Ring Up                %U\r\n", c[ZOLT_RX_RING_UP], w,
             c[ZOLT_TX_RING_UP], w);
    utlPrint(out, "  Ring Down                %U     Ring Down              %U\r\n", c[ZOLT_RX_RING_DOWN], w,
             c[ZOLT_TX_RING_DOWN], w);
    utlPrint(out, "  Link Down                %U     Link Down              %U\r\n", c[ZOLT_RX_LINK_DOWN], w,
             c[ZOLT_TX_LINK_DOWN], w);
    utlPrint(out, "  Invalid ZOLT Packets     %U\r\n", c[ZOLT_RX_INVALID], w);
}

void debugOutput_f(uint32_t out, uint32_t handle)
{
    uint16_t kind = 0;
    char *description = nullptr;
    char *name = ttyNamesGet(handle, &description);
    char text[48];
    if (ttySessionOwnerGet(handle, nullptr, &kind, nullptr) != 0 && kind == SESSION_ASYN && name != nullptr)
        utlSnprint(text, sizeof text, "%s (%u)", name, handle);
    else
        utlSnprint(text, sizeof text, "TTY (%u)", handle);
    utlPrint(out, "%w", text, DEBUG_OUTPUT_WIDTH);
}

void debug_f(uint32_t out, const zoltDomainT *domain)
{
    utlPrint(out, " %w", domain->name, NAME_COLUMN);
    if (domain->debugFlags == 0) {
        utlPrint(out, "None\r\n");
        return;
    }
    char modes[DEBUG_MODES_WIDTH + 8] = {};
    zoltCmdDebugModesText(domain->debugFlags, ", ", modes, sizeof modes);
    utlPrint(out, "%w", modes, DEBUG_MODES_WIDTH);
    debugOutput_f(out, domain->debugOutput);
    if (domain->debugTimeout == 0)
        utlPrint(out, "None\r\n");
    else
        utlPrint(out, "%u\r\n", domain->debugTimeout);
}

// The heading, a rule, the chosen domains (separated by an empty line), a rule.
int32_t show_f(cmdContextT *context, const char *heading, void (*one)(uint32_t, const zoltDomainT *))
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const zoltCmdParamsT *params = zoltCmdParams(context);
    zoltDomainT *domains[ZOLT_DOMAINS];
    const uint32_t count = zoltCmdDomains(context, params, domains);
    if (count == 0)
        return 0;
    const uint32_t out = context->handle;
    utlPrint(out, "%s%r\r\n", heading, '-', RULE_WIDTH);
    for (uint32_t i = 0; i < count; ++i) {
        if (i != 0)
            utlPrint(out, "\r\n");
        one(out, domains[i]);
    }
    utlPrint(out, "%r\r\n", '-', RULE_WIDTH);
    return 1;
}

}  // namespace

utlPrintDurationT zoltCmdDuration(uint32_t ms)
{
    utlPrintDurationT duration{};
    duration.value = ms;
    duration.unit = UTL_PRINT_DURATION_MS;
    duration.displayUnit = ms >= 1000 ? UTL_PRINT_DURATION_SHOW_SECONDS : UTL_PRINT_DURATION_SHOW_MS;
    duration.style = UTL_PRINT_STYLE_SHORT;
    duration.spaceBeforeUnit = 1;
    return duration;
}

void zoltCmdDebugModesText(uint32_t flags, const char *separator, char *text, uint32_t size)
{
    const struct {
        uint32_t bit;
        const char *name;
    } names[] = {{ZOLT_DEBUG_INFO, "INFO"}, {ZOLT_DEBUG_MSG, "MSG"}, {ZOLT_DEBUG_PKT, "PKT"}, {ZOLT_DEBUG_STATE, "STATE"}};
    text[0] = '\0';
    for (const auto &name : names) {
        if ((flags & name.bit) == 0)
            continue;
        if (text[0] != '\0')
            utlStrNCat(text, separator, size - std::strlen(text) - 1);
        utlStrNCat(text, name.name, size - std::strlen(text) - 1);
    }
}

int32_t zoltCmdShow(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return show_f(context, "\r\n ZOLT Information\r\n", domain_f);
}

int32_t zoltCmdShowCounter(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return show_f(context, "\r\n ZOLT Counters \r\n", counters_f);
}

int32_t zoltCmdShowDebug(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return show_f(context, "\r\n ZOLT Name          Enabled Debug Modes       Output         Timeout\r\n", debug_f);
}
