// The LDAP module's start, its debug switch and trace output, and its
// tables of result-code texts and attribute names.
#include <array>
#include <cstdarg>

#include "ldapint.h"
#include "shell_cmd_debug.h"

ldapModuleT ldap_g{};

namespace {

// Texts of the result codes, by code; codes without a text are empty.
constexpr std::array<const char *, LDAP_RC_COUNT> RESULT_TEXTS_f = [] {
    std::array<const char *, LDAP_RC_COUNT> texts{};
    for (const char *&text : texts)
        text = "";
    texts[0] = "Operation Successful";
    texts[1] = "Operations Error";
    texts[2] = "Protocol Error";
    texts[3] = "The time limit set was exceeded";
    texts[4] = "The limit on number of returned items was exceeded";
    texts[5] = "Compare returned FALSE";
    texts[6] = "Compare returned TRUE";
    texts[7] = "The requested authorisation method is not supported";
    texts[8] = "Strong Authentication is required";
    texts[9] = "Only partial results were returned";
    texts[10] = "The requested information can be found by referral";
    texts[11] = "Administration Limit exceeded";
    texts[12] = "A critically marked extension could not be processed";
    texts[13] = "Confidentiality is required";
    texts[14] = "An SASL bind is in progress";
    texts[16] = "One or more of the attributes referred to does not exist on this DN";
    texts[17] = "Undefined Type";
    texts[18] = "Inappropriate Matching";
    texts[19] = "Constraint Violation";
    texts[20] = "Type or Value already exists";
    texts[21] = "Invalid Syntax";
    texts[32] = "One or more of the Objects referred to does not exist";
    texts[33] = "There has been an alias problem";
    texts[34] = "Invalid Distinguished Name syntax";
    texts[35] = "Cannot perform the requested operation on a 'leaf'";
    texts[36] = "There was an alias dereferencing problem";
    texts[48] = "Inappropriate Authorisation method";
    texts[49] = "Invalid Credentials";
    texts[50] = "Insufficient Access";
    texts[51] = "The server is busy, try again later";
    texts[52] = "The service is unavailable";
    texts[53] = "The server is unwilling to perform the requested operation";
    texts[54] = "A server referral loop was detected";
    texts[64] = "Naming Violation";
    texts[65] = "Object Class Violation";
    texts[66] = "Update not allowed on NonLeaf";
    texts[67] = "Update not allowed on RDN";
    texts[68] = "The item already exists";
    texts[69] = "Object Class Mods are not allowed";
    texts[70] = "The update results would be too large";
    texts[71] = "The update operation affects multiple DSA's";
    texts[80] = "An undefined error has occured";
    texts[81] = "The server is down";
    texts[82] = "A local error occurred";
    texts[83] = "An error occured during the request encoding process";
    texts[84] = "An error occured during the request decoding process";
    texts[85] = "A local time limit was exceeded";
    texts[86] = "Authorisation unknown";
    texts[87] = "There was an error with the Filter syntax";
    texts[88] = "The operation was cancelled by the user";
    texts[89] = "There was an error with one of the request parameters";
    texts[90] = "Memory required for the request was unavailable";
    texts[91] = "There wasa failure with the connection";
    texts[92] = "Not Supported";
    texts[93] = "Control Not Found";
    texts[94] = "No results were returned";
    texts[95] = "More results follow...";
    texts[96] = "A client referral loop was encountered";
    texts[97] = "The referral limit was exceeded";
    texts[98] = "The request is invalid or closed";
    texts[99] = "Invalid Schema or Operation";
    return texts;
}();

constexpr std::array<const char *, LDAP_ATTR_COUNT> ATTRIBUTES_f = {
    "userCertificate",         "certificateRevocationList", "cACertificate",
    "authorityRevocationList", "deltaRevocationList",       "crossCertificatePair",
};

constexpr const char *DEBUG_DISABLE_TEXT_f = "DIS LDAP DEB";

}  // namespace

const char *ldapResultText(uint32_t code)
{
    return code < RESULT_TEXTS_f.size() ? RESULT_TEXTS_f[code] : "";
}

const char *ldapAttributeName(uint32_t index)
{
    return index < ATTRIBUTES_f.size() ? ATTRIBUTES_f[index] : "";
}

void ldapTrace(const char *format, ...)
{
    if (ldap_g.debug == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(ldap_g.debugHandle, format, arguments);
    va_end(arguments);
}

void ldapDebugSet(uint16_t handle, uint32_t on)
{
    ldap_g.debug = on != 0 ? 1 : 0;
    ldap_g.debugHandle = handle;
}

uint32_t ldapDebugShow(uint32_t)
{
    shellDebugShowItem("Debug Selected", "YES", ldap_g.debug);
    return ldap_g.debug;
}

void ldapRequestTimeoutSet(uint32_t seconds)
{
    ldap_g.timeoutSeconds = seconds != 0 ? seconds : 1;
}

void ldapInit()
{
    // A restart lets go of what an earlier start left open: the timers stop
    // and late TCP callbacks find no session.
    for (ldapRequestT &request : ldap_g.table)
        if (request.requestId != 0 && request.timer.tag == UTL_TIMER_TAG)
            utlTimerStop(&request.timer);
    for (ldapSessionT &session : ldap_g.sessions)
        if (session.state != LDAP_SESSION_FREE && session.connection != nullptr)
            session.connection->userData = nullptr;
    if (ldap_g.filterArena.magic != 0)
        utlFreeArenaClear(&ldap_g.filterArena);
    ldap_g = ldapModuleT{};
    ldap_g.debugHandle = LDAP_DEBUG_HANDLE_DEFAULT;
    ldap_g.timeoutSeconds = LDAP_REQUEST_TIMEOUT_DEFAULT;
    utlFreeArenaInit(&ldap_g.filterArena);
    shellDebugModuleRegister(LDAP_MODULE_ID, nullptr, ldapDebugShow, DEBUG_DISABLE_TEXT_f);
}
