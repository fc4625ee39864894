// The DVMRP commands' tables: the parameter descriptors, the records of
// ADD, DELETE, SET, RESET, ENABLE, DISABLE and PURGE DVMRP (the record's
// keyword is its first parameter), and the table under SHOW DVMRP.
#include "dvmrp.h"
#include "dvmrpcmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t ALONE_f = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t USER_f = 0x00;
constexpr uint8_t DVMRP_f = DVMRP_MODULE_ID;
constexpr uint32_t DLCI_MIN_f = 1;
constexpr uint32_t DLCI_MAX_f = 1024;
constexpr uint32_t METRIC_MIN_f = 1;
constexpr uint32_t METRIC_MAX_f = 32;

constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT DEBUG_VALUES_f[] = {{"\003ALL", EXACT, 0, DVMRP_DEBUG_ALL},
                                          {"\003PROBE", EXACT, 0, DVMRP_DEBUG_PROBE},
                                          {"\003REPORT", EXACT, 0, DVMRP_DEBUG_REPORT},
                                          {"\003PRUNE", EXACT, 0, DVMRP_DEBUG_PRUNE},
                                          {"\003GRAFT", EXACT, 0, DVMRP_DEBUG_GRAFT},
                                          END_K};

constexpr utlCmdParamT DVMRP_P{"\003DVMRP", EXACT, 0, T_FLAG, DVMRP_P_DVMRP, NO_VALUE, 0, 0, 0, "DVMRP", nullptr};
constexpr utlCmdParamT INTERFACE_P{"\003INTERFACE", EXACT, 0, T_INTERFACE, DVMRP_P_INTERFACE, 0, 0, 0, 0,
                                   "The IP interface to run DVMRP on", nullptr};
constexpr utlCmdParamT DLC_P{"\003DLC", EXACT, 0, T_DECIMAL, DVMRP_P_DLC, REQUIRED | RANGE, 0, DLCI_MIN_f,
                             DLCI_MAX_f, "The DLCI of a Frame Relay interface", nullptr};
constexpr utlCmdParamT METRIC_P{"\003METRIC", EXACT, 0, T_DECIMAL, DVMRP_P_METRIC, REQUIRED | RANGE, 0, METRIC_MIN_f,
                                METRIC_MAX_f, "The metric of the interface", nullptr};
constexpr utlCmdParamT DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD, DVMRP_P_DEBUG, REQUIRED, DEBUG_VALUES_f, 0, 0,
                               "The DVMRP debugging option", nullptr};

constexpr utlCmdParamT METRIC_PARAMS_f[] = {DVMRP_P, INTERFACE_P, DLC_P, METRIC_P, END_P};
constexpr utlCmdParamT INTERFACE_PARAMS_f[] = {DVMRP_P, INTERFACE_P, DLC_P, END_P};
constexpr utlCmdParamT DEBUG_PARAMS_f[] = {DVMRP_P, DEBUG_P, INTERFACE_P, DLC_P, END_P};
constexpr utlCmdParamT ALONE_PARAMS_f[] = {DVMRP_P, END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT handler)
{
    return {name, params, dvmrpCmdParamsReset, dvmrpCmdParamStore, handler, nullptr};
}

// A show form: the security check, then its display.
template <void (*show)(utlPrintHandleT)>
int32_t show_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return dvmrpCmdShow(context, show);
}

constexpr utlCmdEntryT alone_entry_f(const char *keyword, const char *help, utlCmdHandlerT handler)
{
    return {keyword, EXACT, USER_f, ALONE_f, DVMRP_f, help, handler};
}

}  // namespace

const utlCmdRecordT dvmrpCmdAddRecord_g = record_f("ADD DVMRP", METRIC_PARAMS_f, dvmrpCmdAdd);
const utlCmdRecordT dvmrpCmdDeleteRecord_g = record_f("DELETE DVMRP", INTERFACE_PARAMS_f, dvmrpCmdDelete);
const utlCmdRecordT dvmrpCmdSetRecord_g = record_f("SET DVMRP", METRIC_PARAMS_f, dvmrpCmdSet);
const utlCmdRecordT dvmrpCmdResetRecord_g = record_f("RESET DVMRP", INTERFACE_PARAMS_f, dvmrpCmdReset);
const utlCmdRecordT dvmrpCmdEnableRecord_g = record_f("ENABLE DVMRP", DEBUG_PARAMS_f, dvmrpCmdEnable);
const utlCmdRecordT dvmrpCmdDisableRecord_g = record_f("DISABLE DVMRP", DEBUG_PARAMS_f, dvmrpCmdDisable);
const utlCmdRecordT dvmrpCmdPurgeRecord_g = record_f("PURGE DVMRP", ALONE_PARAMS_f, dvmrpCmdPurge);

const utlCmdEntryT dvmrpCmdShowTable_g[] = {
    alone_entry_f("\003COUNTERS", "Display the DVMRP counters of every interface", show_f<dvmrpShowCounters>),
    alone_entry_f("\004CONFIG", "Display the DVMRP configuration", show_f<dvmrpConfigWrite>),
    alone_entry_f("\003DEBUG", "Display the DVMRP debug options of every interface", show_f<dvmrpShowDebug>),
    alone_entry_f("\003FORWARDING", "Display the DVMRP forwarding cache", show_f<dvmrpShowForwarding>),
    alone_entry_f("\003INTERFACE", "Display the DVMRP interfaces", show_f<dvmrpShowInterfaces>),
    alone_entry_f("\003NEIGHBOUR", "Display the DVMRP neighbours", show_f<dvmrpShowNeighbours>),
    alone_entry_f("\003ROUTE", "Display the DVMRP route table", show_f<dvmrpShowRoutes>),
    alone_entry_f("\000", "Display routing status, interfaces, counters or other information", show_f<dvmrpShowAll>),
    END_f,
};
