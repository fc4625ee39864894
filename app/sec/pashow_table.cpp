// The SHOW PORTAUTH command tree: the selector, then the system display
// alone or one of the four port displays, each a record whose execute
// callback hands the filled block to its display.
#include "pacmdint.h"
#include "pashow.h"

namespace {

using namespace utlCmdRow;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlKeywordT SELECTOR_f[] = {{"\0058021X", EXACT, 0, PA_SELECT_8021X},
                                      {"\003MACBASED", EXACT, 0, PA_SELECT_MACBASED}, END_K};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t id, uint32_t flags, utlCmdParamArgT arg,
                               const char *help)
{
    return {keyword, EXACT, 0, type, id, flags, arg, 0, 0, help, nullptr};
}

constexpr utlCmdParamT SELECTOR_P =
    param_f("\005PORTAUTH", T_KEYWORD, PA_P_PORTAUTH, 0, SELECTOR_f, "8021X (the default) or MACBASED");
constexpr utlCmdParamT PORT_P = param_f("\002PORT", T_CUSTOM, PA_P_PORT, REQUIRED, paCmdPortParse,
                                        "The ports: a list of switch ports, an eth interface, or ALL");
constexpr utlCmdParamT TIMER_P = param_f("\002TIMER", T_FLAG, PA_P_TIMER, NO_VALUE, {}, "The machines' timers");
constexpr utlCmdParamT COUNTER_P = param_f("\002COUNTER", T_FLAG, PA_P_COUNTER, NO_VALUE, {}, "The frame counters");
constexpr utlCmdParamT MULTISUPPLICANT_P = param_f("\002MULTISUPPLICANT", T_FLAG, PA_P_MULTISUPPLICANT, NO_VALUE,
                                                   {}, "The supplicants of multi-supplicant ports");
constexpr utlCmdParamT SUPPLICANTMAC_P =
    param_f("\005SUPPLICANTMAC", T_MAC, PA_P_SUPPLICANTMAC, REQUIRED, {}, "One supplicant's MAC address");
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT PORT_PARAMS_f[] = {PORT_P, SUPPLICANTMAC_P, END_P};
constexpr utlCmdParamT TIMER_PARAMS_f[] = {TIMER_P, PORT_P, END_P};
constexpr utlCmdParamT COUNTER_PARAMS_f[] = {COUNTER_P, PORT_P, END_P};
constexpr utlCmdParamT MULTISUPPLICANT_PARAMS_f[] = {MULTISUPPLICANT_P, PORT_P, SUPPLICANTMAC_P, END_P};

template <paCmdHandlerT handler>
int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(handler(context, paCmdParams(context)));
}

int32_t system_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return static_cast<int32_t>(paCmdShowSystem(context, paCmdParams(context)));
}

template <paCmdHandlerT handler>
constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params)
{
    return {name, params, nullptr, paCmdParamStore, execute_f<handler>, nullptr};
}

constexpr utlCmdRecordT PORT_f = record_f<paCmdShowConfig>("SHOW PORTAUTH PORT", PORT_PARAMS_f);
constexpr utlCmdRecordT TIMER_f = record_f<paCmdShowTimers>("SHOW PORTAUTH TIMER", TIMER_PARAMS_f);
constexpr utlCmdRecordT COUNTER_f = record_f<paCmdShowCounters>("SHOW PORTAUTH COUNTER", COUNTER_PARAMS_f);
constexpr utlCmdRecordT MULTISUPPLICANT_f =
    record_f<paCmdShowMultiSupplicant>("SHOW PORTAUTH MULTISUPPLICANT", MULTISUPPLICANT_PARAMS_f);

constexpr utlCmdEntryT record_e(const char *keyword, const char *help, const utlCmdRecordT *record)
{
    return {keyword, EXACT, 0, UTL_CMD_KIND_RECORD, 0, help, record};
}

constexpr utlCmdEntryT SHOW_f[] = {
    record_e("\002PORT", "The ports' 802.1X settings and states", &PORT_f),
    record_e("\002TIMER", "The ports' 802.1X timers", &TIMER_f),
    record_e("\002COUNTER", "The ports' 802.1X frame counters", &COUNTER_f),
    record_e("\002MULTISUPPLICANT", "The supplicants of multi-supplicant ports", &MULTISUPPLICANT_f),
    {"", EXACT, 0, UTL_CMD_KIND_HANDLER_END, 0, "The system's 802.1X settings and ports", system_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};

}  // namespace

const utlCmdValueTableT paCmdShowValues_g{"SHOW PORTAUTH", &SELECTOR_P, paCmdParamsStart, SHOW_f};
