// The loader commands' tables: the keyword-value lists, the parameter
// descriptors of SET LOADER, SHOW LOADER, LOAD and UPLOAD, their records,
// the sub-tables of the LOAD and UPLOAD verbs and the display names.
#include "loader_cmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t CATCH_ALL = 0;
constexpr uint8_t ACCESS = 0x02;
constexpr uint32_t PORT_MAX = 65535;
constexpr uint32_t KEY_ID_MAX = 65535;
constexpr uint8_t T_DECIMAL_ASYN = 28;
constexpr uint8_t T_KEYWORD_OR_DECIMAL_ASYN = 29;
constexpr uint32_t HIDDEN_NO_VALUE = UTL_CMD_PARAM_NO_VALUE | UTL_CMD_PARAM_NO_HELP;

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr char DEFAULT_K[] = "\003DEFAULT";

constexpr utlKeywordT DESTINATIONS_f[] = {
    {"\003NVS", EXACT, 0, LOADER_DEST_NVS}, {"\002FLASH", EXACT, 0, LOADER_DEST_FLASH}, END_K};
constexpr utlKeywordT SET_DESTINATIONS_f[] = {{"\003NVS", EXACT, 0, LOADER_DEST_NVS},
                                              {"\002FLASH", EXACT, 0, LOADER_DEST_FLASH},
                                              {DEFAULT_K, EXACT, 0, LOADER_DEST_FLASH},
                                              END_K};

#define LOADER_METHOD_KEYWORDS                                                                            \
    {"\002TFTP", EXACT, 0, LOADER_METHOD_TFTP}, {"\002NONE", EXACT, 0, LOADER_METHOD_NONE},              \
        {"\002ZMODEM", EXACT, 0, LOADER_METHOD_ZMODEM}, {"\002HTTP", EXACT, 0, LOADER_METHOD_HTTP},      \
        {"\002WEB", EXACT, 0, LOADER_METHOD_HTTP}, {"\002WWW", EXACT, 0, LOADER_METHOD_HTTP},            \
        {"\002LDAP", EXACT, 0, LOADER_METHOD_LDAP}, {"\005HTTPS", EXACT, 0, LOADER_METHOD_HTTPS},        \
        {"\003SCP", EXACT, 0, LOADER_METHOD_SCP}
constexpr utlKeywordT METHODS_f[] = {LOADER_METHOD_KEYWORDS, END_K};
constexpr utlKeywordT SET_METHODS_f[] = {LOADER_METHOD_KEYWORDS, {DEFAULT_K, EXACT, 0, LOADER_METHOD_TFTP}, END_K};
#undef LOADER_METHOD_KEYWORDS
constexpr utlKeywordT UPLOAD_METHODS_f[] = {{"\002TFTP", EXACT, 0, LOADER_METHOD_TFTP},
                                            {"\002ZMODEM", EXACT, 0, LOADER_METHOD_ZMODEM},
                                            {"\003SCP", EXACT, 0, LOADER_METHOD_SCP},
                                            END_K};

constexpr utlKeywordT ATTRIBUTES_f[] = {
    {"\002CERT", EXACT, 0, LOADER_LDAP_CERT},     {"\002CRL", EXACT, 0, LOADER_LDAP_CRL},
    {"\002CACERT", EXACT, 0, LOADER_LDAP_CACERT}, {"\002AUTHRL", EXACT, 0, LOADER_LDAP_AUTHRL},
    {"\002DELTACRL", EXACT, 0, LOADER_LDAP_DELTACRL}, END_K};
constexpr utlKeywordT SET_ATTRIBUTES_f[] = {
    {"\002CERT", EXACT, 0, LOADER_LDAP_CERT},     {"\002CRL", EXACT, 0, LOADER_LDAP_CRL},
    {"\002CACERT", EXACT, 0, LOADER_LDAP_CACERT}, {"\002AUTHRL", EXACT, 0, LOADER_LDAP_AUTHRL},
    {"\002DELTACRL", EXACT, 0, LOADER_LDAP_DELTACRL}, {DEFAULT_K, EXACT, 0, LOADER_LDAP_CERT}, END_K};

constexpr utlKeywordT ASYN_DEFAULT_f[] = {{DEFAULT_K, EXACT, 0, LOADER_ASYN_NONE}, END_K};
constexpr utlKeywordT DELAY_DEFAULT_f[] = {{DEFAULT_K, EXACT, 0, LOADER_DEFAULT_DELAY}, END_K};
constexpr utlKeywordT PROXYPORT_DEFAULT_f[] = {{DEFAULT_K, EXACT, 0, LOADER_PROXY_PORT_DEFAULT}, END_K};
constexpr utlKeywordT SERVPORT_DEFAULT_f[] = {{DEFAULT_K, EXACT, 0, LOADER_DEFAULT_SERVPORT}, END_K};
constexpr utlKeywordT KEYID_DEFAULT_f[] = {{DEFAULT_K, EXACT, 0, LOADER_KEY_ID_NONE}, END_K};

constexpr char HOST_HINT[] = "Hostname or IP address";

constexpr utlCmdParamT param_f(const char *keyword, uint32_t id, uint8_t type, uint32_t flags,
                               utlCmdParamArgT arg, uint32_t min, uint32_t max, const char *help,
                               const char *hint = nullptr)
{
    return {keyword, EXACT, 0, type, static_cast<uint8_t>(id), flags, arg, min, max, help, hint};
}

constexpr char FILE_HELP[] = "Name of file to load";
constexpr char DESTINATION_HELP[] = "Type of memory in which to store the loaded file";
constexpr char SERVER_HELP[] = "Server from which file is loaded; method HTTP, LDAP, SCP or TFTP";
constexpr char DELAY_HELP[] = "Delay in seconds before starting load";
constexpr char ASYN_HELP[] = "Asynchronous port to load file over; method ZMODEM or NONE";
constexpr char METHOD_HELP[] = "Protocol to use for loading file";
constexpr char PROXYPORT_HELP[] = "Port on HTTP proxy server";
constexpr char HTTPPROXY_HELP[] = "Proxy server for HTTP requests";
constexpr char SERVPORT_HELP[] = "Server port from which file is loaded; method HTTP or LDAP";
constexpr char USERNAME_HELP[] = "Username for basic authentication; method HTTP, LDAP or SCP";
constexpr char PASSWORD_HELP[] = "Password for basic authentication; method HTTP, LDAP or SCP";
constexpr char BASEOBJECT_HELP[] = "Repository location of object to load; method LDAP";
constexpr char DESTFILE_HELP[] = "Name to give file once loaded onto the local device";
constexpr char DESTFILE_HINT[] = "string 5 to 20 characters long";
constexpr char ATTRIBUTE_HELP[] = "Type of object to load; method LDAP";
constexpr char KEYID_HELP[] = "ENCO key ID for RSA authentication; method SCP";

constexpr char FILE_K[] = "\004FILE";
constexpr char SRCFILE_K[] = "\003SRCFILE";
constexpr char DESTINATION_K[] = "\004DESTINATION";
constexpr char SERVER_K[] = "\003SERVER";
constexpr char DELAY_K[] = "\003DELAY";
constexpr char ASYN_K[] = "\002ASYN";
constexpr char METHOD_K[] = "\002METHOD";
constexpr char PROXYPORT_K[] = "\002PROXYPORT";
constexpr char HTTPPROXY_K[] = "\002HTTPPROXY";
constexpr char SERVPORT_K[] = "\005SERVPORT";
constexpr char USERNAME_K[] = "\002USERNAME";
constexpr char PASSWORD_K[] = "\002PASSWORD";
constexpr char BASEOBJECT_K[] = "\002BASEOBJECT";
constexpr char DESTFILE_K[] = "\005DESTFILE";
constexpr char ATTRIBUTE_K[] = "\002ATTRIBUTE";
constexpr char KEYID_K[] = "\002KEYID";

constexpr utlCmdParamT FILE_P = param_f(FILE_K, LOADER_PARAM_FILE, T_STRING, REQUIRED, 0, 0, 0, FILE_HELP);
constexpr utlCmdParamT SRCFILE_P = param_f(SRCFILE_K, LOADER_PARAM_FILE, T_STRING, REQUIRED, 0, 0, 0, FILE_HELP);
constexpr utlCmdParamT SERVER_P =
    param_f(SERVER_K, LOADER_PARAM_SERVER, T_STRING, REQUIRED, 0, 0, 0, SERVER_HELP, HOST_HINT);
constexpr utlCmdParamT HTTPPROXY_P =
    param_f(HTTPPROXY_K, LOADER_PARAM_HTTPPROXY, T_STRING, REQUIRED, 0, 0, 0, HTTPPROXY_HELP, HOST_HINT);
constexpr utlCmdParamT USERNAME_P =
    param_f(USERNAME_K, LOADER_PARAM_USERNAME, T_STRING, REQUIRED | RANGE, 0, 1, LOADER_USER_MAX, USERNAME_HELP);
constexpr utlCmdParamT PASSWORD_P =
    param_f(PASSWORD_K, LOADER_PARAM_PASSWORD, T_STRING, REQUIRED | RANGE, 0, 1, LOADER_USER_MAX, PASSWORD_HELP);
constexpr utlCmdParamT BASEOBJECT_P = param_f(BASEOBJECT_K, LOADER_PARAM_BASEOBJECT, T_STRING, REQUIRED | RANGE, 0,
                                              1, LOADER_BASE_OBJECT_MAX, BASEOBJECT_HELP);
constexpr utlCmdParamT DESTFILE_P = param_f(DESTFILE_K, LOADER_PARAM_DESTFILE, T_CUSTOM, REQUIRED,
                                            loaderDestFileParse, 0, 0, DESTFILE_HELP, DESTFILE_HINT);

// LOAD's descriptors: no DEFAULT keyword values.
constexpr utlCmdParamT LOAD_PARAMS_f[] = {
    FILE_P,
    SRCFILE_P,
    param_f(DESTINATION_K, LOADER_PARAM_DESTINATION, T_KEYWORD, REQUIRED, DESTINATIONS_f, 0, 0, DESTINATION_HELP),
    SERVER_P,
    param_f(DELAY_K, LOADER_PARAM_DELAY, T_DECIMAL, REQUIRED, 0, 0, 0, DELAY_HELP),
    param_f(ASYN_K, LOADER_PARAM_ASYN, T_KEYWORD_OR_DECIMAL_ASYN, REQUIRED, 0, 0, 0, ASYN_HELP),
    param_f(METHOD_K, LOADER_PARAM_METHOD, T_KEYWORD, REQUIRED, METHODS_f, 0, 0, METHOD_HELP),
    param_f(PROXYPORT_K, LOADER_PARAM_PROXYPORT, T_DECIMAL, REQUIRED | RANGE, 0, 1, PORT_MAX, PROXYPORT_HELP),
    HTTPPROXY_P,
    param_f(SERVPORT_K, LOADER_PARAM_SERVPORT, T_KEYWORD_OR_DECIMAL, REQUIRED | RANGE, 0, 1, PORT_MAX, SERVPORT_HELP),
    USERNAME_P,
    PASSWORD_P,
    BASEOBJECT_P,
    DESTFILE_P,
    param_f(ATTRIBUTE_K, LOADER_PARAM_ATTRIBUTE, T_KEYWORD, REQUIRED, ATTRIBUTES_f, 0, 0, ATTRIBUTE_HELP),
    param_f(KEYID_K, LOADER_PARAM_KEYID, T_DECIMAL, REQUIRED | UTL_CMD_PARAM_MAX, 0, 0, KEY_ID_MAX, KEYID_HELP),
    END_P,
};

constexpr utlCmdParamT SET_PARAMS_f[] = {
    param_f("\003LOAD", LOADER_PARAM_LOADER, T_STRING, HIDDEN_NO_VALUE, 0, 0, 0, nullptr),
    param_f("\003LOADER", LOADER_PARAM_LOADER, T_STRING, HIDDEN_NO_VALUE, 0, 0, 0, nullptr),
    FILE_P,
    SRCFILE_P,
    param_f(DESTINATION_K, LOADER_PARAM_DESTINATION, T_KEYWORD, REQUIRED, SET_DESTINATIONS_f, 0, 0,
            DESTINATION_HELP),
    SERVER_P,
    param_f(DELAY_K, LOADER_PARAM_DELAY, T_KEYWORD_OR_DECIMAL, REQUIRED, DELAY_DEFAULT_f, 0, 0, DELAY_HELP),
    param_f(ASYN_K, LOADER_PARAM_ASYN, T_KEYWORD_OR_DECIMAL_ASYN, REQUIRED, ASYN_DEFAULT_f, 0, 0, ASYN_HELP),
    param_f(METHOD_K, LOADER_PARAM_METHOD, T_KEYWORD, REQUIRED, SET_METHODS_f, 0, 0, METHOD_HELP),
    param_f(PROXYPORT_K, LOADER_PARAM_PROXYPORT, T_KEYWORD_OR_DECIMAL, REQUIRED | RANGE, PROXYPORT_DEFAULT_f, 1,
            PORT_MAX, PROXYPORT_HELP),
    HTTPPROXY_P,
    param_f(SERVPORT_K, LOADER_PARAM_SERVPORT, T_KEYWORD_OR_DECIMAL, REQUIRED | RANGE, SERVPORT_DEFAULT_f, 1,
            PORT_MAX, SERVPORT_HELP),
    USERNAME_P,
    PASSWORD_P,
    BASEOBJECT_P,
    DESTFILE_P,
    param_f(ATTRIBUTE_K, LOADER_PARAM_ATTRIBUTE, T_KEYWORD, REQUIRED, SET_ATTRIBUTES_f, 0, 0, ATTRIBUTE_HELP),
    param_f(KEYID_K, LOADER_PARAM_KEYID, T_KEYWORD_OR_DECIMAL, REQUIRED | UTL_CMD_PARAM_MAX, KEYID_DEFAULT_f, 0,
            KEY_ID_MAX, KEYID_HELP),
    END_P,
};

constexpr utlCmdParamT SHOW_PARAMS_f[] = {
    param_f("\003LOADER", LOADER_PARAM_LOADER, T_STRING, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr),
    END_P,
};

constexpr utlCmdParamT UPLOAD_PARAMS_f[] = {
    param_f(ASYN_K, LOADER_PARAM_ASYN, T_DECIMAL_ASYN, REQUIRED, 0, 0, 0,
            "Asynchronous port to load file over; method ZMODEM"),
    param_f(DESTFILE_K, LOADER_PARAM_DESTFILE, T_STRING, REQUIRED, 0, 0, 0,
            "Name of destination file on the remote server"),
    param_f(FILE_K, LOADER_PARAM_FILE, T_STRING, REQUIRED, 0, 0, 0, "Name of source file on device"),
    param_f(KEYID_K, LOADER_PARAM_KEYID, T_DECIMAL, REQUIRED | UTL_CMD_PARAM_MAX, 0, 0, KEY_ID_MAX, KEYID_HELP),
    param_f(METHOD_K, LOADER_PARAM_METHOD, T_KEYWORD, REQUIRED, UPLOAD_METHODS_f, 0, 0,
            "The protocol to use for uploading file"),
    PASSWORD_P,
    param_f(SERVER_K, LOADER_PARAM_SERVER, T_STRING, REQUIRED, 0, 0, 0, "Server to which file is uploaded",
            "hostname, IPv4 address or IPv6 address"),
    USERNAME_P,
    END_P,
};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT action)
{
    return {name, params, loaderCmdBegin, loaderCmdParamSet, action, nullptr};
}

const utlCmdRecordT loadRecord_f = record_f("LOAD", LOAD_PARAMS_f, loaderCmdLoadParams);
const utlCmdRecordT uploadRecord_f = record_f("UPLOAD", UPLOAD_PARAMS_f, loaderCmdUploadParams);

constexpr const char *METHOD_NAMES_f[] = {"", "TFTP", "None", "ZMODEM", "HTTP", "LDAP", "HTTPS", "CFLASH", "SCP"};
constexpr const char *ATTRIBUTE_NAMES_f[] = {"CERT", "CRL", "CACERT", "AUTHRL", "DELTACRL", "XCERTPAIR"};
constexpr const char *ATTRIBUTE_LDAP_NAMES_f[] = {"userCertificate",     "certificateRevocationList",
                                                  "cACertificate",       "authorityRevocationList",
                                                  "deltaRevocationList", "crossCertificatePair"};
constexpr uint32_t ATTRIBUTE_COUNT = sizeof ATTRIBUTE_NAMES_f / sizeof ATTRIBUTE_NAMES_f[0];

}  // namespace

const utlCmdRecordT loaderCmdSetRecord_g = record_f("SET LOADER", SET_PARAMS_f, loaderCmdSet);
const utlCmdRecordT loaderCmdShowRecord_g = record_f("SHOW LOADER", SHOW_PARAMS_f, loaderCmdShow);

const utlCmdEntryT loaderCmdLoadTable_g[] = {
    {"", EXACT, ACCESS, UTL_CMD_KIND_HANDLER_END, LOADER_MODULE_ID, "Load a file using existing settings",
     loaderCmdLoadDefault},
    {"", CATCH_ALL, ACCESS, UTL_CMD_KIND_RECORD, LOADER_MODULE_ID,
     "Transfer a file from a remote server to FLASH or NVS memory", &loadRecord_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};

const utlCmdEntryT loaderCmdUploadTable_g[] = {
    {"", EXACT, ACCESS, UTL_CMD_KIND_HANDLER_END, LOADER_MODULE_ID, "Upload a file using existing settings",
     loaderCmdUploadDefault},
    {"", CATCH_ALL, ACCESS, UTL_CMD_KIND_RECORD, LOADER_MODULE_ID,
     "Transfer a file from FLASH or NVS memory to a remote server", &uploadRecord_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};

const utlCmdRecordT *loaderCmdLoadRecord() { return &loadRecord_f; }
const utlCmdRecordT *loaderCmdUploadRecord() { return &uploadRecord_f; }

const char *loaderMethodName(uint32_t method)
{
    return method < sizeof METHOD_NAMES_f / sizeof METHOD_NAMES_f[0] ? METHOD_NAMES_f[method] : "Unknown";
}

const char *loaderLdapAttributeName(uint32_t attribute)
{
    return attribute < ATTRIBUTE_COUNT ? ATTRIBUTE_NAMES_f[attribute] : "";
}

const char *loaderLdapAttributeLdapName(uint32_t attribute)
{
    return attribute < ATTRIBUTE_COUNT ? ATTRIBUTE_LDAP_NAMES_f[attribute] : "";
}
