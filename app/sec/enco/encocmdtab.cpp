// The ENCO commands' tables: the keyword-value tables, the parameter
// descriptors and the nine command records; the keyword ENCO that selects a
// record is its first parameter.
#include "encocmd.h"
#include "encoint.h"
#include "log.h"

namespace {

using namespace utlCmdRow;

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT TYPES_f[] = {
    {"\003DES", EXACT, 0, ENCO_KEY_TYPE_DES},
    {"\0053DES2KEY", EXACT, 0, ENCO_KEY_TYPE_3DES2KEY},
    {"\0053DESINNER", EXACT, 0, ENCO_KEY_TYPE_3DESINNER},
    {"\0053DESOUTER", EXACT, 0, ENCO_KEY_TYPE_3DESOUTER},
    {"\003RSA", EXACT, 0, ENCO_KEY_TYPE_RSA_PRIVATE},
    {"\003GENERAL", EXACT, 0, ENCO_KEY_TYPE_GENERAL},
    END_K,
};
constexpr utlKeywordT FORMATS_f[] = {
    {"\003SSH", EXACT, 0, ENCO_KEY_FORMAT_SSH},
    {"\003VYX", EXACT, 0, ENCO_KEY_FORMAT_VYX},
    {"\003HEX", EXACT, 0, ENCO_KEY_FORMAT_HEX},
    {"\004PKCS", EXACT, 0, ENCO_KEY_FORMAT_PKCS},
    END_K,
};
constexpr utlKeywordT LOCATIONS_f[] = {
    {"\003ENGINE", EXACT, 0, ENCO_LOCATION_ENGINE},
    {"\003FLASH", EXACT, 0, ENCO_LOCATION_FLASH},
    END_K,
};
constexpr utlKeywordT DEBUG_OPTIONS_f[] = {
    {"\003ALL", EXACT, 0, ENCO_DEBUG_KW_ALL},
    {"\002PACKET", EXACT, 0, ENCO_DEBUG_KW_PACKET},
    {"\002CHANNEL", EXACT, 0, ENCO_DEBUG_KW_CHANNEL},
    {"\002TIMESTAMP", EXACT, 0, ENCO_DEBUG_KW_TIMESTAMP},
    END_K,
};
constexpr utlKeywordT COUNTER_GROUPS_f[] = {
    {"\002DMAN", EXACT, 0, ENCO_COUNTERS_DMAN},
    {"\002STAC", EXACT, 0, ENCO_COUNTERS_STAC},
    {"\002PRED", EXACT, 0, ENCO_COUNTERS_PRED},
    {"\002DES", EXACT, 0, ENCO_COUNTERS_DES},
    {"\002RSA", EXACT, 0, ENCO_COUNTERS_RSA},
    {"\002DH", EXACT, 0, ENCO_COUNTERS_DH},
    {"\002HMAC", EXACT, 0, ENCO_COUNTERS_HMAC},
    {"\002SSL", EXACT, 0, ENCO_COUNTERS_SSL},
    {"\002MAC", EXACT, 0, ENCO_COUNTERS_MAC},
    {"\002PAC", EXACT, 0, ENCO_COUNTERS_PAC},
    {"\003HARDWARE", EXACT, 0, ENCO_COUNTERS_HARDWARE},
    {"\002USER", EXACT, 0, ENCO_COUNTERS_USER},
    {"\002UTIL", EXACT, 0, ENCO_COUNTERS_UTIL},
    {"\002JOBPROCESSING", EXACT, 0, ENCO_COUNTERS_QUEUES},
    {"\002QUEUES", EXACT, 0, ENCO_COUNTERS_QUEUES},
    {"\002ALL", EXACT, 0, ENCO_COUNTERS_ALL},
    END_K,
};
constexpr utlKeywordT DH_PRIORITIES_f[] = {
    {"\001HIGH", EXACT, 0, ENCO_THROTTLE_DH_HIGH},
    {"\001MEDIUM", EXACT, 0, ENCO_THROTTLE_DH_MEDIUM},
    {"\001LOW", EXACT, 0, ENCO_THROTTLE_DH_LOW},
    END_K,
};
constexpr utlKeywordT ON_OFF_f[] = {
    {"\002ON", EXACT, 0, 1},
    {"\002OFF", EXACT, 0, 0},
    END_K,
};
constexpr utlKeywordT ADDRESS_NONE_f[] = {
    {"\002NONE", EXACT, 0, ENCO_ADDRESS_NONE},
    END_K,
};

constexpr utlCmdParamT flag_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_FLAG, id, NO_VALUE, 0, 0, 0, help, nullptr};
}
constexpr utlCmdParamT number_f(const char *keyword, uint8_t id, uint32_t flags, uint32_t min, uint32_t max,
                                const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, id, flags | RANGE, 0, min, max, help, nullptr};
}
constexpr utlCmdParamT keyword_f(const char *keyword, uint8_t id, uint32_t flags, const utlKeywordT *values,
                                 const char *help)
{
    return {keyword, EXACT, 0, T_KEYWORD, id, flags, values, 0, 0, help, nullptr};
}
constexpr utlCmdParamT text_f(const char *keyword, uint8_t id, uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, T_STRING, id, REQUIRED | RANGE, 0, min, max, help, nullptr};
}

constexpr utlCmdParamT ENCO_P = flag_f("\003ENCO", ENCO_P_ENCO, "The encryption and compression engine");
constexpr utlCmdParamT KEY_P =
    number_f("\003KEY", ENCO_P_KEY, REQUIRED, 0, ENCO_KEY_ID_MAX, "The key id (flash:enc<id>.ukf)");
constexpr utlCmdParamT KEY_OPTIONAL_P =
    number_f("\003KEY", ENCO_P_KEY, 0, 0, ENCO_KEY_ID_MAX, "The key id, or every key without one");
constexpr utlCmdParamT TYPE_P = keyword_f("\003TYPE", ENCO_P_TYPE, REQUIRED, TYPES_f, "The key type");
constexpr utlCmdParamT LENGTH_P = number_f("\003LENGTH", ENCO_P_LENGTH, REQUIRED, ENCO_CMD_LENGTH_MIN,
                                           ENCO_CMD_LENGTH_MAX, "Key length: bytes, or modulus bits for RSA");
constexpr utlCmdParamT RANDOM_P = flag_f("\004RANDOM", ENCO_P_RANDOM, "Make the key from random bytes");
constexpr utlCmdParamT VALUE_P = text_f("\003VALUE", ENCO_P_VALUE, ENCO_CMD_VALUE_MIN, ENCO_CMD_VALUE_MAX,
                                        "The key value in hexadecimal");
// FILE= with an empty name stands as no name.
constexpr utlCmdParamT FILE_P{"\003FILE", EXACT, 0, T_STRING, ENCO_P_FILE, RANGE, 0, 0, ENCO_CMD_FILE_MAX,
                              "The text file an RSA key is imported from or exported to", nullptr};
constexpr utlCmdParamT DESCRIPTION_P =
    text_f("\004DESCRIPTION", ENCO_P_DESCRIPTION, 0, ENCO_KEY_DESCRIPTION_MAX, "The key's description");
constexpr utlCmdParamT FORMAT_P =
    keyword_f("\003FORMAT", ENCO_P_FORMAT, REQUIRED, FORMATS_f, "The text format of an RSA public key file");
constexpr utlCmdParamT IPADDRESS_P =
    text_f("\002IPADDRESS", ENCO_P_IPADDRESS, 1, 45, "The IPv4 or IPv6 address the key belongs to");
constexpr utlCmdParamT MODULE_P =
    keyword_f("\003MODULE", ENCO_P_MODULE, REQUIRED, logModuleTable_g, "The module that owns the key");
constexpr utlCmdParamT LOCATION_P =
    keyword_f("\003LOCATION", ENCO_P_LOCATION, REQUIRED, LOCATIONS_f, "Where the key is destroyed");
constexpr utlCmdParamT DEBUG_OPTIONAL_P =
    keyword_f("\003DEBUGGING", ENCO_P_DEBUGGING, 0, DEBUG_OPTIONS_f, "The engine's debugging options");
constexpr utlCmdParamT DEBUG_REQUIRED_P =
    keyword_f("\003DEBUGGING", ENCO_P_DEBUGGING, REQUIRED, DEBUG_OPTIONS_f, "The engine's debugging options");
constexpr utlCmdParamT COMPSTATISTICS_P =
    flag_f("\006COMPSTATISTICS", ENCO_P_COMPSTATISTICS, "Compression statistics of the channels");
constexpr utlCmdParamT COUNTERS_P =
    keyword_f("\003COUNTERS", ENCO_P_COUNTERS, 0, COUNTER_GROUPS_f, "A counter group, or ALL");
constexpr utlCmdParamT SW_P = flag_f("\002SW", ENCO_P_SW, "The software compression channels");
constexpr utlCmdParamT PREDCHANNELS_P = number_f("\005PREDCHANNELS", ENCO_P_PREDCHANNELS, REQUIRED, 0,
                                                 ENCO_CMD_SW_CHANNELS_MAX, "Predictor compression channels");
constexpr utlCmdParamT STACCHANNELS_P = number_f("\005STACCHANNELS", ENCO_P_STACCHANNELS, REQUIRED, 0,
                                                 ENCO_CMD_SW_CHANNELS_MAX, "Stac LZS compression channels");
constexpr utlCmdParamT DHPRIORITY_P =
    keyword_f("\004DHPRIORITY", ENCO_P_DHPRIORITY, REQUIRED, DH_PRIORITIES_f, "The Diffie-Hellman priority");
constexpr utlCmdParamT DHPADDING_P =
    keyword_f("\004DHPADDING", ENCO_P_DHPADDING, REQUIRED, ON_OFF_f, "Padding of Diffie-Hellman results");
constexpr utlCmdParamT CHANNEL_P =
    number_f("\002CHANNEL", ENCO_P_CHANNEL, 0, 0, ENCO_CMD_SHOW_CHANNEL_MAX, "A channel, or the channel list");

// SET ENCO IPADDRESS takes NONE besides an address.
constexpr utlCmdParamT SET_IPADDRESS_P{"\002IPADDRESS", EXACT, 0, 22, ENCO_P_IPADDRESS, REQUIRED | RANGE,
                                       ADDRESS_NONE_f, 1, 45, "The key's IPv4 or IPv6 address, or NONE", nullptr};

constexpr utlCmdParamT PLAIN_PARAMS_f[] = {ENCO_P, END_P};
constexpr utlCmdParamT CREATE_PARAMS_f[] = {ENCO_P,   KEY_P,         TYPE_P,   LENGTH_P,    RANDOM_P, VALUE_P,
                                            FILE_P,   DESCRIPTION_P, FORMAT_P, IPADDRESS_P, MODULE_P, END_P};
constexpr utlCmdParamT DESTROY_PARAMS_f[] = {ENCO_P, KEY_P, LOCATION_P, END_P};
constexpr utlCmdParamT DISABLE_PARAMS_f[] = {ENCO_P, DEBUG_OPTIONAL_P, COMPSTATISTICS_P, END_P};
constexpr utlCmdParamT ENABLE_PARAMS_f[] = {ENCO_P, DEBUG_REQUIRED_P, COMPSTATISTICS_P, END_P};
constexpr utlCmdParamT RESET_PARAMS_f[] = {ENCO_P, COUNTERS_P, END_P};
constexpr utlCmdParamT SET_PARAMS_f[] = {ENCO_P,         KEY_P,          DESCRIPTION_P, SET_IPADDRESS_P,
                                         MODULE_P,       SW_P,           PREDCHANNELS_P, STACCHANNELS_P,
                                         DHPRIORITY_P,   DHPADDING_P,    END_P};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {ENCO_P,         CHANNEL_P, COUNTERS_P, KEY_OPTIONAL_P,
                                          flag_f("\003DEBUGGING", ENCO_P_DEBUGGING, "The full debugging dump"),
                                          END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdStoreT check,
                                 utlCmdExecuteT action)
{
    return {name, params, encoCmdDefaults, check, action, nullptr};
}

}  // namespace

const utlCmdRecordT encoCmdAddRecord_g = record_f("ADD ENCO", PLAIN_PARAMS_f, encoCmdPlainCheck, encoCmdAdd);
const utlCmdRecordT encoCmdCreateRecord_g =
    record_f("CREATE ENCO", CREATE_PARAMS_f, encoCmdCreateCheck, encoCmdCreate);
const utlCmdRecordT encoCmdDeleteRecord_g =
    record_f("DELETE ENCO", PLAIN_PARAMS_f, encoCmdPlainCheck, encoCmdDelete);
const utlCmdRecordT encoCmdDestroyRecord_g =
    record_f("DESTROY ENCO", DESTROY_PARAMS_f, encoCmdDestroyCheck, encoCmdDestroy);
const utlCmdRecordT encoCmdDisableRecord_g =
    record_f("DISABLE ENCO", DISABLE_PARAMS_f, encoCmdDebugCheck, encoCmdDisable);
const utlCmdRecordT encoCmdEnableRecord_g =
    record_f("ENABLE ENCO", ENABLE_PARAMS_f, encoCmdDebugCheck, encoCmdEnable);
const utlCmdRecordT encoCmdResetRecord_g = record_f("RESET ENCO", RESET_PARAMS_f, encoCmdResetCheck, encoCmdReset);
const utlCmdRecordT encoCmdSetRecord_g = record_f("SET ENCO", SET_PARAMS_f, encoCmdSetCheck, encoCmdSet);
const utlCmdRecordT encoCmdShowRecord_g = record_f("SHOW ENCO", SHOW_PARAMS_f, encoCmdShowCheck, encoCmdShow);
