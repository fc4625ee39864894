// Whether a server's certificate belongs to the host the client asked for:
// an IPv4 address must be one of its iPAddress names, a host name one of
// its dNSName names (a "*" left-most label stands for exactly one label);
// a certificate without subjectAltName is judged by its subject's common
// name instead.
#include <array>

#include "pkix509.h"
#include "sslhsint.h"
#include "utlasn1.h"
#include "utlstr.h"
#include "utlval.h"

namespace {

constexpr uint32_t IPV4_BYTES = 4;

// The host without a trailing dot, as a length.
uint32_t hostLength_f(const char *host)
{
    uint32_t length = utlStrLen(host);
    if (length > 0 && host[length - 1] == '.')
        --length;
    return length;
}

bool caseEqual_f(const char *a, const char *b, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

uint32_t sslHsDnsNameMatch(const char *pattern, uint32_t patternLength, const char *host)
{
    const uint32_t length = hostLength_f(host);
    if (patternLength > 0 && pattern[patternLength - 1] == '.')
        --patternLength;
    if (length == 0 || patternLength == 0)
        return 0;
    for (uint32_t i = 0; i < patternLength; ++i) {
        if (pattern[i] == '\0')
            return 0;  // an embedded NUL never names anything
    }
    if (patternLength >= 2 && pattern[0] == '*' && pattern[1] == '.') {
        // "*.rest": the host's first label (not empty) then exactly ".rest".
        const char *rest = pattern + 1;
        const uint32_t restLength = patternLength - 1;
        uint32_t dot = 0;
        while (dot < length && host[dot] != '.')
            ++dot;
        if (dot == 0 || dot == length || length - dot != restLength)
            return 0;
        return caseEqual_f(host + dot, rest, restLength) ? 1 : 0;
    }
    return patternLength == length && caseEqual_f(pattern, host, length) ? 1 : 0;
}

uint32_t sslHsPeerNameMatch(const encoPacketT *der, const char *host)
{
    pkiX509T *handle = pkiX509CertParse(sslPktOf(const_cast<encoPacketT *>(der)));
    if (handle == nullptr)
        return 0;
    uint8_t address[IPV4_BYTES] = {};
    const bool isAddress = utlCmdIpv4TextGet(host, address) != 0;
    std::array<uint8_t, SSL_PEER_NAME_MAX> name{};
    uint32_t length = 0;
    uint32_t matched = 0;
    const uint32_t kind = isAddress ? PKI_X509_ALT_IP : PKI_X509_ALT_DNS;
    for (uint32_t index = 0; matched == 0; ++index) {
        const uint32_t found = pkiX509SubjAltNameAt(handle, kind, index, name.data(), name.size(), &length);
        if (found == 0)
            break;
        if (found != 1)
            continue;
        if (isAddress)
            matched = length == IPV4_BYTES && utlMemCmp(name.data(), address, IPV4_BYTES) == 0 ? 1 : 0;
        else
            matched = sslHsDnsNameMatch(reinterpret_cast<const char *>(name.data()), length, host);
    }
    const bool hasAltName = pkiX509SubjAltNameAt(handle, 0, 0, name.data(), name.size(), &length) != 0;
    if (matched == 0 && !hasAltName) {
        utlAsn1DnAttrT *subject = utlAsn1DnAlloc();
        char commonName[UTL_ASN1_DN_VALUE_MAX + 1] = {};
        uint32_t cnLength = 0;
        if (subject != nullptr && pkiX509SubjectGet(handle, subject) != 0 &&
            utlAsn1DnAttrGet(subject, UTL_ASN1_OID_CN, commonName, &cnLength) != 0) {
            matched = isAddress ? (cnLength == utlStrLen(host) && utlStrCmp(commonName, host) == 0 ? 1 : 0)
                                : sslHsDnsNameMatch(commonName, cnLength, host);
        }
        utlAsn1DnFree(subject);
    }
    pkiX509CertFree(handle);
    return matched;
}
