// The HTTP commands' tables: the keyword-value lists, the parameter
// descriptors and the records the verb tables' HTTP entries select.
#include "httpint.h"
#include "httpmain_cmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t NUMBER_MAX = 65535;

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT DEBUG_OPTIONS_f[] = {
    {"\003ALL", EXACT, 0, HTTP_DEBUG_ALL},
    {"\004AUTH", EXACT, 0, HTTP_DEBUG_AUTH},
    {"\003MSG", EXACT, 0, HTTP_DEBUG_MSG},
    {"\004SESSION", EXACT, 0, HTTP_DEBUG_SESSION},
    {"\004STATE", EXACT, 0, HTTP_DEBUG_STATE},
    {"\004PXYSERVER", EXACT, 0, HTTP_DEBUG_PXYSERVER},
    {"\004PXYCLIENT", EXACT, 0, HTTP_DEBUG_PXYCLIENT},
    {"\004PXYUSER", EXACT, 0, HTTP_DEBUG_PXYUSER},
    {"\003PROXY", EXACT, 0, HTTP_DEBUG_PROXY},
    {"\004NOTIFYCLIENT", EXACT, 0, HTTP_DEBUG_NOTIFYCLIENT},
    {"\005PXYTIMESTAMP", EXACT, 0, HTTP_DEBUG_PXYTIMESTAMP},
    {"\003TEMP", EXACT, 0, HTTP_DEBUG_TEMP},
    END_K,
};
constexpr utlKeywordT SECURITY_VALUES_f[] = {
    {"\002ON", EXACT, 0, 1},   {"\003ENABLED", EXACT, 0, 1}, {"\003OFF", EXACT, 0, 0},
    {"\002DISABLED", EXACT, 0, 0}, {"\001TRUE", EXACT, 0, 1}, {"\001FALSE", EXACT, 0, 0},
    END_K,
};

constexpr utlCmdParamT flag_f(const char *keyword, uint32_t id, const char *help)
{
    return {keyword, EXACT, 0, T_FLAG, static_cast<uint8_t>(id), NO_VALUE, 0, 0, 0, help, nullptr};
}
constexpr utlCmdParamT number_f(const char *keyword, uint32_t id, const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, static_cast<uint8_t>(id), REQUIRED | RANGE, 0, 0, NUMBER_MAX, help,
            nullptr};
}
constexpr utlCmdParamT keyword_f(const char *keyword, uint32_t id, const utlKeywordT *values, const char *help)
{
    return {keyword, EXACT, 0, T_KEYWORD, static_cast<uint8_t>(id), REQUIRED, values, 0, 0, help, nullptr};
}

constexpr utlCmdParamT HTTP_P = flag_f("\004HTTP", HTTP_PARAM_HTTP, "The HTTP server and client");
constexpr utlCmdParamT SERVER_P = flag_f("\004SERVER", HTTP_PARAM_SERVER, "The HTTP server");
constexpr utlCmdParamT CLIENT_P = flag_f("\003CLIENT", HTTP_PARAM_CLIENT, "The HTTP client");
constexpr utlCmdParamT SESSION_P = flag_f("\004SESSION", HTTP_PARAM_SESSION, "The HTTP server's connections");
constexpr utlCmdParamT SHOW_DEBUG_P = flag_f("\003DEBUG", HTTP_PARAM_DEBUG, "The HTTP debugging options");
constexpr utlCmdParamT ENDOFOUTPUT_P =
    flag_f("\003ENDOFOUTPUT", HTTP_PARAM_ENDOFOUTPUT, "The end-of-output mark");
constexpr utlCmdParamT DEBUG_P = keyword_f("\003DEBUG", HTTP_PARAM_DEBUG, DEBUG_OPTIONS_f, "An HTTP debugging option");
// HOMEPAGE may be given empty; the value's length is the file-name check's.
constexpr utlCmdParamT HOMEPAGE_P{"\003HOMEPAGE", EXACT,   0, T_STRING, HTTP_PARAM_HOMEPAGE, 0, 0, 0, 0,
                                  "The file the server's home page is",  nullptr};
constexpr utlCmdParamT SECURITY_P =
    keyword_f("\003SECURITY", HTTP_PARAM_SECURITY, SECURITY_VALUES_f, "SSL on the server's connections");
constexpr utlCmdParamT SSLKEY_P = number_f("\004SSLKEY", HTTP_PARAM_SSLKEY, "The key number of the private key of SSL");
constexpr utlCmdParamT PORT_P = number_f("\002PORT", HTTP_PARAM_PORT, "The TCP port the server listens on");

constexpr utlCmdParamT SWITCH_PARAMS_f[] = {HTTP_P, SERVER_P, DEBUG_P, END_P};
constexpr utlCmdParamT RESET_PARAMS_f[] = {HTTP_P, SERVER_P, END_P};
constexpr utlCmdParamT SET_PARAMS_f[] = {HTTP_P, SERVER_P, HOMEPAGE_P, SECURITY_P, SSLKEY_P, PORT_P, END_P};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {HTTP_P,       SERVER_P,      SESSION_P, CLIENT_P,
                                          SHOW_DEBUG_P, ENDOFOUTPUT_P, END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT action)
{
    return {name, params, httpCmdDefaults, httpCmdStore, action, nullptr};
}

}  // namespace

const utlCmdRecordT httpCmdEnableRecord_g = record_f("ENABLE HTTP", SWITCH_PARAMS_f, httpCmdEnable);
const utlCmdRecordT httpCmdDisableRecord_g = record_f("DISABLE HTTP", SWITCH_PARAMS_f, httpCmdDisable);
const utlCmdRecordT httpCmdResetRecord_g = record_f("RESET HTTP", RESET_PARAMS_f, httpCmdReset);
const utlCmdRecordT httpCmdSetRecord_g = record_f("SET HTTP", SET_PARAMS_f, httpCmdSet);
const utlCmdRecordT httpCmdShowRecord_g = record_f("SHOW HTTP", SHOW_PARAMS_f, httpCmdShow);
