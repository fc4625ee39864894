// The PKI commands' tables: the keyword-value tables, the parameter
// descriptors of the nine commands and their records; the keyword PKI that
// selects a record is its first parameter.
#include "pki.h"
#include "pkicmdint.h"

namespace {

using namespace utlCmdRow;

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

// Printable characters and the tab: the class every text value is checked against.
constexpr uint32_t TEXT_CLASSES = 0x80;
constexpr uint32_t PORT_MAX = 65535;
constexpr uint32_t KEY_PAIR_MAX = 65535;
constexpr uint32_t SERIAL_MAX = 4294967295u;

constexpr utlKeywordT YES_NO_f[] = {
    {"\003YES", EXACT, 0, 1}, {"\002ON", EXACT, 0, 1},  {"\002TRUE", EXACT, 0, 1},
    {"\002NO", EXACT, 0, 0},  {"\003OFF", EXACT, 0, 0}, {"\003FALSE", EXACT, 0, 0},
    END_K,
};
constexpr utlKeywordT CERT_TYPES_f[] = {
    {"\002SELF", EXACT, 0, PKI_CERT_TYPE_SELF},
    {"\002CA", EXACT, 0, PKI_CERT_TYPE_CA},
    {"\002EE", EXACT, 0, PKI_CERT_TYPE_EE},
    {"\003ENDENTITY", EXACT, 0, PKI_CERT_TYPE_EE},
    END_K,
};
constexpr utlKeywordT REQUEST_TYPES_f[] = {
    {"\004PKCS10", EXACT, 0, PKI_CMD_REQUEST_PKCS10},
    {"\004PKIX", EXACT, 0, PKI_CMD_REQUEST_PKIX},
    {"\002SELF", EXACT, 0, PKI_CERT_TYPE_SELF},
    {"\002EE", EXACT, 0, PKI_CERT_TYPE_EE},
    {"\003ENDENTITY", EXACT, 0, PKI_CERT_TYPE_EE},
    END_K,
};
constexpr utlKeywordT PROTOCOLS_f[] = {
    {"\003MANUAL", EXACT, 0, PKI_CMD_PROTOCOL_MANUAL},
    {"\003CMP", EXACT, 0, PKI_CMD_PROTOCOL_CMP},
    END_K,
};
constexpr utlKeywordT FORMATS_f[] = {
    {"\003DER", EXACT, 0, 1},
    {"\003PEM", EXACT, 0, 2},
    {"\006BASE64", EXACT, 0, 3},
    {"\003B64", EXACT, 0, 3},
    END_K,
};
constexpr utlKeywordT REASONS_f[] = {
    {"\004KEYCOMPROMISE", EXACT, 0, 2},      {"\004UNUSED", EXACT, 0, 1},
    {"\004AFFILIATIONCHANGED", EXACT, 0, 3}, {"\004SUPERCEDED", EXACT, 0, 4},
    {"\004CESSATIONOFOPERATION", EXACT, 0, 5}, {"\004CERTIFICATEHOLD", EXACT, 0, 6},
    END_K,
};
constexpr utlKeywordT ALL_f[] = {{"\003ALL", EXACT, 0, PKI_CMD_ALL}, END_K};

constexpr uint8_t T_STRING_OR_KEYWORD = 22;
constexpr uint8_t T_DATE_TIME = 30;

constexpr utlCmdParamT flag_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_FLAG, id, NO_VALUE, 0, 0, 0, help, nullptr};
}
constexpr utlCmdParamT text_f(const char *keyword, uint8_t id, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, T_STRING, id, REQUIRED | RANGE | UTL_CMD_PARAM_CHAR_CLASSES, TEXT_CLASSES, 1, max,
            help, nullptr};
}
// SHOW PKI's objects: the name may be left out.
constexpr utlCmdParamT optionalText_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_STRING, id, RANGE | UTL_CMD_PARAM_CHAR_CLASSES, TEXT_CLASSES, 1,
            PKI_CMD_NAME_MAX, help, nullptr};
}
// DELETE and DESTROY: a name or ALL.
constexpr utlCmdParamT nameOrAll_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_STRING_OR_KEYWORD, id, REQUIRED | RANGE, ALL_f, 1, PKI_CMD_NAME_MAX, help,
            "name of 1 to 24 characters, or ALL"};
}
constexpr utlCmdParamT number_f(const char *keyword, uint8_t id, uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, id, REQUIRED | RANGE, 0, min, max, help, nullptr};
}
constexpr utlCmdParamT keyword_f(const char *keyword, uint8_t id, const utlKeywordT *values, const char *help)
{
    return {keyword, EXACT, 0, T_KEYWORD, id, REQUIRED, values, 0, 0, help, nullptr};
}

constexpr char CERT_HELP[] = "Name of the certificate";
constexpr char CRL_HELP[] = "Name of the CRL";
constexpr char LDAP_HELP[] = "Name of the LDAP repository";
constexpr char ENROLL_HELP[] = "Name of the enrollment request";
constexpr char KEYUPDATE_HELP[] = "Name of the key update request";

constexpr utlCmdParamT PKI_P = flag_f(PKI_CMD_KW_PKI, PKI_P_PKI, "The PKI module");
constexpr utlCmdParamT CERTIFICATE_P = text_f(PKI_CMD_KW_CERTIFICATE, PKI_P_CERTIFICATE, PKI_CMD_NAME_MAX, CERT_HELP);
constexpr utlCmdParamT CRL_P = text_f(PKI_CMD_KW_CRL, PKI_P_CRL, PKI_CMD_NAME_MAX, CRL_HELP);
constexpr utlCmdParamT LDAPREPOSITORY_P =
    text_f(PKI_CMD_KW_LDAPREPOSITORY, PKI_P_LDAPREPOSITORY, PKI_CMD_NAME_MAX, LDAP_HELP);
constexpr utlCmdParamT LOCATION_P{PKI_CMD_KW_LOCATION,
                                  EXACT,
                                  0,
                                  T_CUSTOM,
                                  PKI_P_LOCATION,
                                  REQUIRED,
                                  pkiCmdLocationParse,
                                  0,
                                  0,
                                  "Where the object is: a file name, http://, ldap:// or a server address",
                                  "filename.cer|.crl, http://host[:port]/path or ldap://host[:port]/dn"};
constexpr utlCmdParamT TRUSTED_P =
    keyword_f(PKI_CMD_KW_TRUSTED, PKI_P_TRUSTED, YES_NO_f, "Whether the certificate is a trust anchor");
constexpr utlCmdParamT CERT_TYPE_P = keyword_f(PKI_CMD_KW_TYPE, PKI_P_TYPE, CERT_TYPES_f, "Type of the certificate");
constexpr utlCmdParamT USERNAME_P =
    text_f(PKI_CMD_KW_USERNAME, PKI_P_USERNAME, PKI_CMD_USER_MAX, "User name for the server");
constexpr utlCmdParamT PASSWORD_P =
    text_f(PKI_CMD_KW_PASSWORD, PKI_P_PASSWORD, PKI_CMD_USER_MAX, "Password for the server");
constexpr utlCmdParamT PROXYADDRESS_P = text_f(PKI_CMD_KW_PROXYADDRESS, PKI_P_PROXYADDRESS, PKI_CMD_HOST_MAX,
                                               "HTTP proxy: an IPv4 address or a host name");
constexpr utlCmdParamT PROXYPORT_P =
    number_f(PKI_CMD_KW_PROXYPORT, PKI_P_PROXYPORT, 0, PORT_MAX, "Port of the HTTP proxy");

constexpr utlCmdParamT ADD_PARAMS_f[] = {PKI_P,      CERTIFICATE_P, CRL_P,       LDAPREPOSITORY_P,
                                         LOCATION_P, TRUSTED_P,     CERT_TYPE_P, USERNAME_P,
                                         PASSWORD_P, PROXYADDRESS_P, PROXYPORT_P, END_P};

constexpr utlCmdParamT CREATE_PARAMS_f[] = {
    PKI_P,
    text_f("\003ENROLLMENTREQUEST", PKI_P_ENROLLMENTREQUEST, PKI_CMD_NAME_MAX, ENROLL_HELP),
    text_f("\004KEYUPDATEREQUEST", PKI_P_KEYUPDATEREQUEST, PKI_CMD_NAME_MAX, KEYUPDATE_HELP),
    CERTIFICATE_P,
    number_f("\003SERIALNUMBER", PKI_P_SERIALNUMBER, 1, SERIAL_MAX, "Serial number of the certificate"),
    number_f("\003KEYPAIR", PKI_P_KEYPAIR, 0, KEY_PAIR_MAX, "The RSA key pair (ENCO key number)"),
    keyword_f("\004PROTOCOL", PKI_P_PROTOCOL, PROTOCOLS_f, "Enrollment by CMP or by request file"),
    LOCATION_P,
    text_f("\002SUBJECT", PKI_P_SUBJECT, PKI_CMD_DN_MAX, "Subject distinguished name"),
    keyword_f(PKI_CMD_KW_TYPE, PKI_P_TYPE, REQUEST_TYPES_f, "Type of the request or certificate"),
    keyword_f("\004FORMAT", PKI_P_FORMAT, FORMATS_f, "Encoding of the file written"),
    text_f("\003REFERENCENUMBER", PKI_P_REFERENCENUMBER, PKI_CMD_NAME_MAX, "Reference number from the CA"),
    text_f("\003SECRETVALUE", PKI_P_SECRETVALUE, PKI_CMD_NAME_MAX, "Secret value from the CA"),
    {"\004BADSINCE", EXACT, 0, T_DATE_TIME, PKI_P_BADSINCE, REQUIRED, 0, 0, 0, "Date and time the key became bad",
     nullptr},
    keyword_f("\003REASON", PKI_P_REASON, REASONS_f, "Reason for revocation"),
    text_f("\003CANAME", PKI_P_CANAME, PKI_CMD_DN_MAX, "Distinguished name of the CA"),
    keyword_f("\007INSERTSUBJECT", PKI_P_INSERTSUBJECT, YES_NO_f, "Put the system's name in the request"),
    END_P,
};

constexpr utlCmdParamT DELETE_PARAMS_f[] = {
    PKI_P,
    nameOrAll_f(PKI_CMD_KW_CERTIFICATE, PKI_P_CERTIFICATE, CERT_HELP),
    nameOrAll_f(PKI_CMD_KW_CRL, PKI_P_CRL, CRL_HELP),
    nameOrAll_f(PKI_CMD_KW_LDAPREPOSITORY, PKI_P_LDAPREPOSITORY, LDAP_HELP),
    END_P,
};

constexpr utlCmdParamT DESTROY_PARAMS_f[] = {
    PKI_P,
    nameOrAll_f("\003ENROLLMENTREQUEST", PKI_P_ENROLLMENTREQUEST, ENROLL_HELP),
    nameOrAll_f("\004KEYUPDATEREQUEST", PKI_P_KEYUPDATEREQUEST, KEYUPDATE_HELP),
    END_P,
};

constexpr utlCmdParamT DEBUG_PARAMS_f[] = {
    PKI_P,
    {"\003DEBUG", EXACT, 0, T_KEYWORD_LIST, PKI_P_DEBUG, REQUIRED, pkiDebugKeywords_g, 0, 0,
     "PKI debug types, one or a comma-separated list", nullptr},
    END_P,
};

constexpr utlCmdParamT PURGE_PARAMS_f[] = {PKI_P, END_P};

constexpr utlCmdParamT SET_PARAMS_f[] = {
    PKI_P,
    CERTIFICATE_P,
    CRL_P,
    LDAPREPOSITORY_P,
    LOCATION_P,
    TRUSTED_P,
    CERT_TYPE_P,
    USERNAME_P,
    PASSWORD_P,
    number_f(PKI_CMD_KW_CRLUPDATEPERIOD, PKI_P_CRLUPDATEPERIOD, PKI_CRL_UPDATE_PERIOD_MIN, PKI_CRL_UPDATE_PERIOD_MAX,
             "Hours between CRL updates"),
    number_f(PKI_CMD_KW_CMPRETRYMAX, PKI_P_CMPRETRYMAX, PKI_CMP_RETRY_MAX_MIN, PKI_CMP_RETRY_MAX_MAX,
             "Resends of a CMP message"),
    number_f(PKI_CMD_KW_CMPRETRYPERIOD, PKI_P_CMPRETRYPERIOD, PKI_CMP_RETRY_PERIOD_MIN, PKI_CMP_RETRY_PERIOD_MAX,
             "Seconds between CMP resends"),
    text_f(PKI_CMD_KW_SUBJECTALTNAME, PKI_P_SUBJECTALTNAME, PKI_CMD_ALT_NAME_MAX,
           "subjectAltName of enrollment requests, or NONE"),
    number_f(PKI_CMD_KW_CERTSTORELIMIT, PKI_P_CERTSTORELIMIT, PKI_CERT_STORE_LIMIT_MIN, PKI_CERT_STORE_LIMIT_MAX,
             "Most certificates kept"),
    PROXYADDRESS_P,
    PROXYPORT_P,
    END_P,
};

constexpr utlCmdParamT SHOW_PARAMS_f[] = {
    PKI_P,
    flag_f("\003COUNTERS", PKI_P_COUNTERS, "The PKI counters"),
    optionalText_f(PKI_CMD_KW_CERTIFICATE, PKI_P_CERTIFICATE, "One certificate, or the list"),
    optionalText_f(PKI_CMD_KW_CRL, PKI_P_CRL, "One CRL, or the list"),
    optionalText_f("\003ENROLLMENTREQUEST", PKI_P_ENROLLMENTREQUEST, "One enrollment request, or the list"),
    optionalText_f("\004KEYUPDATEREQUEST", PKI_P_KEYUPDATEREQUEST, "One key update request, or the list"),
    flag_f(PKI_CMD_KW_LDAPREPOSITORY, PKI_P_LDAPREPOSITORY, "The LDAP repositories"),
    {"\003VALIDATIONREQUEST", EXACT, 0, T_DECIMAL, PKI_P_VALIDATIONREQUEST, 0, 0, 0, 0,
     "One validation request, or every one", nullptr},
    END_P,
};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdStoreT store,
                                 utlCmdExecuteT handler)
{
    return {name, params, pkiCmdParamsInit, store, handler, nullptr};
}

}  // namespace

const utlCmdRecordT pkiCmdAddRecord_g = record_f("ADD PKI", ADD_PARAMS_f, pkiCmdAddParam, pkiCmdAdd);
const utlCmdRecordT pkiCmdCreateRecord_g = record_f("CREATE PKI", CREATE_PARAMS_f, pkiCmdCreateParam, pkiCmdCreate);
const utlCmdRecordT pkiCmdDeleteRecord_g = record_f("DELETE PKI", DELETE_PARAMS_f, pkiCmdDeleteParam, pkiCmdDelete);
const utlCmdRecordT pkiCmdDestroyRecord_g =
    record_f("DESTROY PKI", DESTROY_PARAMS_f, pkiCmdDestroyParam, pkiCmdDestroy);
const utlCmdRecordT pkiCmdDisableRecord_g = record_f("DISABLE PKI", DEBUG_PARAMS_f, pkiCmdPlainParam, pkiCmdDisable);
const utlCmdRecordT pkiCmdEnableRecord_g = record_f("ENABLE PKI", DEBUG_PARAMS_f, pkiCmdPlainParam, pkiCmdEnable);
const utlCmdRecordT pkiCmdPurgeRecord_g = record_f("PURGE PKI", PURGE_PARAMS_f, pkiCmdPlainParam, pkiCmdPurge);
const utlCmdRecordT pkiCmdSetRecord_g = record_f("SET PKI", SET_PARAMS_f, pkiCmdSetParam, pkiCmdSet);
const utlCmdRecordT pkiCmdShowRecord_g = record_f("SHOW PKI", SHOW_PARAMS_f, pkiCmdShowParam, pkiCmdShow);

