// SHOW STACK and SHOW STACK COUNTERS, and the keyword table below SHOW STACK.
#include "stkcmd.h"
#include "stkcmdint.h"
#include "sysmod.h"
#include "utlprint.h"

namespace {

constexpr int32_t LABEL_COLUMN_f = 30;
constexpr int32_t RULE_f = 78;
constexpr int32_t COUNTER_COLUMN_f = 38;

int32_t pad_f(const char *label, int32_t column)
{
    const int32_t used = static_cast<int32_t>(std::char_traits<char>::length(label)) + 1;
    return used < column ? column - used : 1;
}

void label_f(utlPrintHandleT out, const char *label, const char *value)
{
    utlPrint(out, "\r\n%s %r %s", label, '.', pad_f(label, LABEL_COLUMN_f), value);
}

void labelNumber_f(utlPrintHandleT out, const char *label, uint32_t value)
{
    utlPrint(out, "\r\n%s %r %u", label, '.', pad_f(label, LABEL_COLUMN_f), value);
}

const char *authName_f(uint32_t type)
{
    return type == STK_AUTH_MD5 ? "MD5" : type == STK_AUTH_SIMPLE ? "PlainText" : "None";
}

void information_f(utlPrintHandleT out)
{
    const stkMainT &m = stkMain_g;
    utlPrint(out, "\r\nStacking information\r\n%r", '-', RULE_f);
    label_f(out, "Module status", stkApiIsEnabled() ? "Enabled" : "Disabled");
    labelNumber_f(out, "Stack id", m.stackId);
    labelNumber_f(out, "Current SNMP host", stkApiGetSnmpHostId());
    label_f(out, "Authentication", authName_f(m.authType));
    if (m.authType != STK_AUTH_NONE)
        label_f(out, "Authentication password", m.password[0] != 0 ? "****" : "none");
    labelNumber_f(out, "Direct connected host", sysHostIdGet());
    if (m.interface != nullptr)
        utlPrint(out, "\r\n%s %r %i", "Stacking interfaces", '.', pad_f("Stacking interfaces", LABEL_COLUMN_f),
                 m.interface->interfaceId, 0);
    else
        label_f(out, "Stacking interfaces", "NONE");
}

void members_f(utlPrintHandleT out)
{
    const bool debug = stkTraceFlags_g != 0;
    utlPrint(out, "\r\n\r\nStack Members:\r\n");
    utlPrint(out, debug ? "HostId MacAddress           DM   BDM  State\r\n" : "HostId MacAddress           State\r\n");
    utlPrint(out, "%r\r\n", '-', debug ? 43 : 33);
    const stkInterfaceT *interface = stkMain_g.interface;
    if (!stkApiIsEnabled() || interface == nullptr)
        return;
    if (debug)
        utlPrint(out, " %U %E    %U %U %s\r\n", interface->ownHostId, -5, interface->mac, interface->dm, -4,
                 interface->bdm, -4, "full");
    else
        utlPrint(out, " %U %E    %s\r\n", interface->ownHostId, -5, interface->mac, "up");
    for (const stkNeighbourT *neighbour : interface->neighbours) {
        if (neighbour == nullptr)
            continue;
        if (debug)
            utlPrint(out, " %U %E    %U %U %s\r\n", neighbour->hostId, -5, neighbour->mac, neighbour->declaredDm, -4,
                     neighbour->declaredBdm, -4, stkUtilNbrStateName(neighbour->state));
        else
            utlPrint(out, " %U %E    %s\r\n", neighbour->hostId, -5, neighbour->mac,
                     stkUtilNbrStatusName(neighbour->state));
    }
}

int32_t show_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    context->module = STK_MODULE_ID;
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    information_f(out);
    members_f(out);
    return 1;
}

void counter_f(utlPrintHandleT out, uint32_t counter)
{
    const char *name = stkUtilCounterNameGet(counter);
    utlPrint(out, "  %s %r %U", name, '.', pad_f(name, COUNTER_COLUMN_f - 12), stkUtilCounterValueGet(counter), 10);
}

// A line of two counters side by side; STK_COUNTERS leaves a column empty.
void pair_f(utlPrintHandleT out, uint32_t left, uint32_t right)
{
    if (left < STK_COUNTERS)
        counter_f(out, left);
    else
        utlPrint(out, "%r", ' ', COUNTER_COLUMN_f);
    if (right < STK_COUNTERS)
        counter_f(out, right);
    utlPrint(out, "\r\n");
}

void typeCounters_f(utlPrintHandleT out)
{
    utlPrint(out, "\r\nSDR Type counters\r\n");
    utlPrint(out, "  SDR Type           Add    Local   Delete   MaxAge  FullAge  Refresh      Ack\r\n");
    for (uint32_t type = 1; type < STK_SDR_TYPE_MAX; ++type) {
        const stkSdrTypeT *descriptor = stkApiSdrTypeGet(type);
        if (descriptor == nullptr || !stkUtilSdrTypeIsAttached(type))
            continue;
        utlPrint(out, "  %w%U", descriptor->name != nullptr ? descriptor->name : "", 15,
                 stkUtilCounterTypeValueGet(type, 0), 7);
        for (uint32_t counter = 1; counter < STK_TYPE_COUNTERS; ++counter)
            utlPrint(out, "%U", stkUtilCounterTypeValueGet(type, counter), 9);
        utlPrint(out, "\r\n");
    }
}

int32_t showCounters_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    context->module = STK_MODULE_ID;
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    utlPrint(out, "\r\nStack Counters\r\n%r\r\n", '-', RULE_f);
    utlPrint(out, "\r\nGeneral stacking counters\r\n");
    pair_f(out, STK_CNT_DEBUG_ERRORS, STK_CNT_TIME_SYNCS);
    utlPrint(out, "\r\nStacking packet counters\r\n");
    constexpr uint32_t PAIRS[][2] = {
        {STK_CNT_RX_TOTAL, STK_CNT_TX_TOTAL},         {STK_CNT_RX_DISCARD, STK_CNT_TX_FAIL},
        {STK_CNT_RX_HELLO, STK_CNT_TX_HELLO},         {STK_CNT_RX_DB_DESC, STK_CNT_TX_DB_DESC},
        {STK_CNT_RX_STAT_REQ, STK_CNT_TX_STAT_REQ},   {STK_COUNTERS, STK_CNT_TX_STAT_REQ_RPY},
        {STK_CNT_RX_STAT_UPDATE, STK_CNT_TX_STAT_UPDATE}, {STK_CNT_RX_STAT_ACK, STK_CNT_TX_STAT_ACK},
    };
    for (const auto &pair : PAIRS)
        pair_f(out, pair[0], pair[1]);
    utlPrint(out, "\r\nStacking database counters\r\n");
    pair_f(out, STK_CNT_DB_SDR_COUNT, STK_CNT_DB_FULL_AGES);
    pair_f(out, STK_CNT_DB_EARLY_ADDS, STK_CNT_DB_NO_MEMORY);
    typeCounters_f(out);
    return 1;
}

using namespace utlCmdRow;

constexpr uint8_t ACCESS_f = UTL_CMD_STACK_LOCAL;
constexpr uint8_t STACK_f = STK_MODULE_ID;
constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};

}  // namespace

const utlCmdEntryT stkCmdShowTable_g[] = {
    {"", EXACT, ACCESS_f, UTL_CMD_KIND_HANDLER, STACK_f, nullptr, show_f},
    {"\003COUNTERS", EXACT, ACCESS_f, UTL_CMD_KIND_HANDLER_END, STACK_f, "Display the stacking counters",
     showCounters_f},
    {"\004DATA", EXACT, ACCESS_f, UTL_CMD_KIND_RECORD, STACK_f, "Display the stack record database",
     &stkCmdShowDataRecord_g},
    {"\003DEBUG", EXACT, ACCESS_f, UTL_CMD_KIND_HANDLER_END, STACK_f, "Display the stacking debug modes",
     stkCmdShowDebug},
    END_f,
};
