// The SSL commands' tables: the DEBUG and DEBUGIPADDRESS keyword values,
// the parameter descriptors and the records the verb tables' SSL entries
// select. The keyword SSL that selects a record is its first parameter.
#include "sslcmd.h"
#include "sslmain.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_IP_OR_KEYWORD = 16;

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT DEBUG_OPTIONS_f[] = {
    {"\003STATE", EXACT, 0, SSL_DEBUG_STATE},     {"\003TRACE", EXACT, 0, SSL_DEBUG_TRACE},
    {"\003PACKET", EXACT, 0, SSL_DEBUG_PKT},      {"\002TIMESTAMP", EXACT, 0, SSL_DEBUG_TIMESTAMP},
    {"\003ALL", EXACT, 0, SSL_DEBUG_ALL},         END_K,
};
constexpr utlKeywordT ADDRESS_ALL_f[] = {
    {"\003ALL", EXACT, 0, 0},
    END_K,
};

constexpr utlCmdParamT flag_f(const char *keyword, uint32_t id, const char *help)
{
    return {keyword, EXACT, 0, T_FLAG, static_cast<uint8_t>(id), NO_VALUE, 0, 0, 0, help, nullptr};
}
constexpr utlCmdParamT number_f(const char *keyword, uint32_t id, uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, static_cast<uint8_t>(id), REQUIRED | RANGE, 0, min, max, help, nullptr};
}

constexpr utlCmdParamT SSL_P = flag_f("\003SSL", SSL_PARAM_SSL, "Secure Sockets Layer");
constexpr utlCmdParamT DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD, SSL_PARAM_DEBUG, 0, DEBUG_OPTIONS_f, 0, 0,
                               "The SSL debugging options, ALL when none", nullptr};
constexpr utlCmdParamT CACHETIMEOUT_P =
    number_f("\002CACHETIMEOUT", SSL_PARAM_CACHETIMEOUT, SSL_CACHE_TIMEOUT_MIN, SSL_CACHE_TIMEOUT_MAX,
             "Seconds a new session stays in the resumption cache");
constexpr utlCmdParamT DEBUGIPADDRESS_P{"\002DEBUGIPADDRESS",
                                        EXACT,
                                        0,
                                        T_IP_OR_KEYWORD,
                                        SSL_PARAM_DEBUGIPADDRESS,
                                        REQUIRED,
                                        ADDRESS_ALL_f,
                                        0,
                                        0,
                                        "The peer whose connections are debugged, or ALL",
                                        nullptr};
constexpr utlCmdParamT MAXSESSIONS_P = number_f("\003MAXSESSIONS", SSL_PARAM_MAXSESSIONS, 0, SSL_MAX_SESSIONS_MAX,
                                                "The most sessions the resumption cache holds");
constexpr utlCmdParamT COUNTERS_P = flag_f("\003COUNTERS", SSL_PARAM_COUNTERS, "The SSL counters");
constexpr utlCmdParamT SESSIONS_P = flag_f("\003SESSIONS", SSL_PARAM_SESSIONS, "The cached SSL sessions");

constexpr utlCmdParamT DEBUG_PARAMS_f[] = {SSL_P, DEBUG_P, END_P};
constexpr utlCmdParamT SET_PARAMS_f[] = {SSL_P, CACHETIMEOUT_P, DEBUGIPADDRESS_P, MAXSESSIONS_P, END_P};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {SSL_P, COUNTERS_P, SESSIONS_P, END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT action)
{
    return {name, params, sslCmdParamsInit, sslCmdParam, action, nullptr};
}

}  // namespace

const utlCmdRecordT sslCmdEnableRecord_g = record_f("ENABLE SSL", DEBUG_PARAMS_f, sslEnableCmd);
const utlCmdRecordT sslCmdDisableRecord_g = record_f("DISABLE SSL", DEBUG_PARAMS_f, sslDisableCmd);
const utlCmdRecordT sslCmdSetRecord_g = record_f("SET SSL", SET_PARAMS_f, sslSetCmd);
const utlCmdRecordT sslCmdShowRecord_g = record_f("SHOW SSL", SHOW_PARAMS_f, sslShowCmd);
