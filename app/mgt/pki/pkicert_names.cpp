// The names shown for the certificate database's enumerations.
#include <array>

#include "pkicert.h"

namespace {

constexpr std::array<const char *, PKI_CERT_STATE_MAX + 1> stateNames_f = {"UNTRUSTED ", "TRUSTED   ", "VALIDATING"};
constexpr std::array<const char *, PKI_CERT_TYPE_MAX + 1> typeNames_f = {"UNDEF", "UNDEF", "SELF ", "CA   ", "EE   "};
constexpr std::array<const char *, PKI_CERT_SOURCE_MAX + 1> sourceNames_f = {
    "COMMAND  ", "MGMT_PROT", "VLD_UNIT ", "UM_ISAKMP", "CERT_UNIT", "SSL"};
constexpr std::array<const char *, PKI_CERT_FAIL_MAX + 1> failReasonNames_f = {
    "unknown",
    "no issuer certificate found",
    "validation recursion level too deep",
    "certificate not valid at current time",
    "certificate has been revoked",
    "issuer certificate not a CA certificate",
    "certificate not valid for certificate signing",
    "certificate self-signed and not a CA certificate",
    "certificate self-signed and not manually trusted",
};
constexpr std::array<const char *, PKI_LOCATION_TYPE_NAMED_MAX + 1> locationTypeNames_f = {
    "INVALID", "LDAP   ", "HTTP   ", "IP     ", "FILE   ", "ANYLDAP", "LDAPREP", "ISAKMP", "SSL"};

template <size_t N>
const char *nameOf_f(const std::array<const char *, N> &names, uint32_t value, const char *fallback)
{
    return value < N ? names[value] : fallback;
}

}  // namespace

const char *pkiCertStateName(uint32_t state)
{
    return nameOf_f(stateNames_f, state, "undefined ");
}

const char *pkiCertTypeName(uint32_t type)
{
    return nameOf_f(typeNames_f, type, "undef");
}

const char *pkiCertSourceName(uint32_t source)
{
    return nameOf_f(sourceNames_f, source, "undefined");
}

const char *pkiCertFailReasonName(uint32_t reason)
{
    return nameOf_f(failReasonNames_f, reason, "undefined");
}

const char *pkiLocationTypeName(uint32_t type)
{
    return nameOf_f(locationTypeNames_f, type, "INVALID");
}
