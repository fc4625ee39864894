// The full display of one database certificate.
#include <cstring>

#include "pkicertshow.h"
#include "pkicertshowint.h"
#include "pkienco.h"
#include "utlasn1.h"

namespace {

// Row of rsaEncryption in the known-identifier table.
constexpr uint32_t OID_RSA_ENCRYPTION_f = 2;
constexpr uint32_t SERIAL_HALVES_LENGTH_f = 4;
constexpr uint32_t NAME_TEXT_SIZE_f = 144;
constexpr uint32_t NAME_LINE_f = 48;
constexpr uint32_t DIRECTORY_NAME_SIZE_f = 128;
constexpr uint32_t KEY_USAGE_INDENT_f = 24;
constexpr uint32_t KEY_USAGE_INDENT_CRITICAL_f = 27;
constexpr uint32_t PATH_INDENT_f = 24;

const char *critical_f(uint32_t critical) { return critical != 0 ? "{C}" : ""; }

void serial_f(utlPrintHandleT handle, const pkiCertT *cert)
{
    if (cert->serialLength == SERIAL_HALVES_LENGTH_f) {
        const uint8_t *serial = cert->serial;
        const uint32_t value = (uint32_t{serial[0]} << 24) | (uint32_t{serial[1]} << 16) |
                               (uint32_t{serial[2]} << 8) | serial[3];
        utlPrint(handle, "%h %h [%u]\r\n", serial, 2, serial + 2, 2, value);
        return;
    }
    // At most the first 24 bytes, "..." telling that more follow.
    const uint32_t shown = cert->serialLength < PKI_CERT_SERIAL_SHOWN ? cert->serialLength : PKI_CERT_SERIAL_SHOWN;
    utlPrint(handle, "%h%s\r\n", cert->serial, shown, cert->serialLength > PKI_CERT_SERIAL_SHOWN ? "..." : "");
}

const char *signatureAlgName_f(uint32_t algorithm)
{
    if (algorithm == PKI_ENCO_ALG_MD5_RSA)
        return "MD5 with RSA";
    if (algorithm == PKI_ENCO_ALG_SHA1_RSA)
        return "SHA1 with RSA";
    return "unknown";
}

// A distinguished name in up to three lines of 48 characters.
void name_f(utlPrintHandleT handle, const char *label, const utlAsn1DnAttrT *name)
{
    char text[NAME_TEXT_SIZE_f] = {};
    if (name != nullptr)
        utlAsn1DnFormat(text, name, sizeof text);
    const auto length = static_cast<uint32_t>(std::strlen(text));
    if (length <= NAME_LINE_f) {
        utlPrint(handle, "%s%w\r\n", label, text, length);
    } else if (length <= 2 * NAME_LINE_f) {
        utlPrint(handle, "%s%w\r\n                        %w\r\n", label, text, NAME_LINE_f, text + NAME_LINE_f,
                 length - NAME_LINE_f);
    } else {
        utlPrint(handle, "%s%w\r\n                        %w\r\n                        %w\r\n", label, text,
                 NAME_LINE_f, text + NAME_LINE_f, NAME_LINE_f, text + 2 * NAME_LINE_f, length - 2 * NAME_LINE_f);
    }
}

void fingerprints_f(utlPrintHandleT handle, const pkiCertT *cert)
{
    const uint8_t *md5 = cert->md5Fingerprint;
    utlPrint(handle, "\r\n  MD5 fingerprint ..... %h %h %h %h %h %h %h %h\r\n", md5, 2, md5 + 2, 2, md5 + 4, 2,
             md5 + 6, 2, md5 + 8, 2, md5 + 10, 2, md5 + 12, 2, md5 + 14, 2);
    const uint8_t *sha = cert->sha1Fingerprint;
    utlPrint(handle, "  SHA1 fingerprint .... %h %h %h %h %h %h %h %h %h %h\r\n", sha, 2, sha + 2, 2, sha + 4, 2,
             sha + 6, 2, sha + 8, 2, sha + 10, 2, sha + 12, 2, sha + 14, 2, sha + 16, 2, sha + 18, 2);
    const uint8_t *key = cert->keyFingerprint;
    utlPrint(handle, "  key fingerprint ..... %h %h %h %h %h %h %h %h %h %h\r\n\r\n", key, 2, key + 2, 2, key + 4, 2,
             key + 6, 2, key + 8, 2, key + 10, 2, key + 12, 2, key + 14, 2, key + 16, 2, key + 18, 2);
}

// The bits of the byte holding key-usage bits 0-7 (stored last), from 0x80 down.
constexpr const char *KEY_USAGE_NAMES_f[] = {
    "Digital Signature", "Non Repudiation", "Key Encryption", "Data Encryption",
    "Key Agreement",     "Certificate Signing", "CRL Signing", "Encryption Only",
};

void keyUsage_f(utlPrintHandleT handle, const pkiCertT *cert)
{
    utlPrint(handle, "  key usage ........... %s", critical_f(cert->keyUsageCritical));
    const uint32_t length =
        cert->keyUsageLength < PKI_CERT_KEY_USAGE_KEPT ? cert->keyUsageLength : PKI_CERT_KEY_USAGE_KEPT;
    const uint32_t indent = cert->keyUsageCritical != 0 ? KEY_USAGE_INDENT_CRITICAL_f : KEY_USAGE_INDENT_f;
    uint32_t lines = 0;
    auto line_f = [&](const char *text) {
        utlPrint(handle, "%r%s\r\n", ' ', lines == 0 ? 0 : indent, text);
        ++lines;
    };
    if (length > 0) {
        const uint8_t low = cert->keyUsage[length - 1];
        for (uint32_t bit = 0; bit < 8; ++bit)
            if ((low & (0x80u >> bit)) != 0)
                line_f(KEY_USAGE_NAMES_f[bit]);
        if (length == 2 && (cert->keyUsage[0] & 0x80) != 0)
            line_f("Decryption Only");
    }
    // No usage bits: the label stands alone on its line.
    if (lines == 0)
        utlPrint(handle, "\r\n");
}

void basicConstraints_f(utlPrintHandleT handle, const pkiCertT *cert)
{
    if (cert->basicConstraintsPresent == 0)
        return;
    utlPrint(handle, "  basic constraints %s\r\n    subject type ...... %s\r\n    path length ....... ",
             critical_f(cert->basicConstraintsCritical), cert->basicConstraintsCa != 0 ? "CA" : "not CA");
    if (cert->basicConstraintsPathLength < 0)
        utlPrint(handle, "No constraint\r\n");
    else
        utlPrint(handle, "%u\r\n", static_cast<uint32_t>(cert->basicConstraintsPathLength));
}

void keyId_f(utlPrintHandleT handle, const char *format, const uint8_t *id, uint32_t length, uint32_t critical)
{
    if (id[0] == 0)
        return;
    utlPrint(handle, format, critical != 0 ? "{C} " : "", id, length < PKI_CERT_KEY_ID_MAX ? length : PKI_CERT_KEY_ID_MAX);
}

void altName_f(utlPrintHandleT handle, const pkiCertT *cert)
{
    if (cert->hasAltName == 0)
        return;
    utlPrint(handle, "  subject alt name %s\r\n", critical_f(cert->altNameCritical));
    if (cert->altNameIp != 0)
        utlPrint(handle, "    IP address ........ %I\r\n", cert->altNameIp, 0);
    if (cert->altNameDns[0] != 0)
        utlPrint(handle, "    DNS name .......... %s\r\n", cert->altNameDns);
    if (cert->altNameRfc822[0] != 0)
        utlPrint(handle, "    RFC822 name ....... %s\r\n", cert->altNameRfc822);
    if (cert->altNameDirName != nullptr) {
        char text[DIRECTORY_NAME_SIZE_f] = {};
        utlAsn1DnFormat(text, cert->altNameDirName, sizeof text);
        utlPrint(handle, "    directory name .... %s\r\n", text);
    }
}

}  // namespace

void pkiCertShowDetail(utlPrintHandleT handle, const pkiCertT *cert)
{
    utlPrint(handle, "\r\nCertificate:\r\n  name ................ %s\r\n  state ............... %s\r\n", cert->name,
             pkiCertStateName(cert->state));
    if (cert->state == PKI_CERT_STATE_UNTRUSTED)
        utlPrint(handle, "  [ validation fail reason: %s ]\r\n", pkiCertFailReasonName(cert->failReason));
    utlPrint(handle, "  manually trusted .... %s\r\n  type ................ %s\r\n  source .............. %s\r\n",
             pkiCertTrustText(cert->manualTrust), pkiCertTypeName(cert->type), pkiCertSourceName(cert->source));
    utlPrint(handle, "\r\n  version ............. V%u\r\n  serial number ....... ", cert->version + 1);
    serial_f(handle, cert);
    utlPrint(handle, "  signature alg ....... %s\r\n  public key alg ...... %s\r\n",
             signatureAlgName_f(cert->signatureAlg),
             cert->publicKeyAlg == OID_RSA_ENCRYPTION_f ? "RSA" : "unknown");
    utlPrint(handle, "  not valid before .... %T - %D  (GMT)\r\n  not valid after ..... %T - %D  (GMT)\r\n",
             &cert->notBefore, &cert->notBefore, &cert->notAfter, &cert->notAfter);
    name_f(handle, "  subject ............. ", cert->subject);
    name_f(handle, "  issuer .............. ", cert->issuer);
    fingerprints_f(handle, cert);
    keyUsage_f(handle, cert);
    basicConstraints_f(handle, cert);
    keyId_f(handle, "  subject key ID ...... %s%h\r\n", cert->subjKeyId, cert->subjKeyIdLength, cert->subjKeyIdCritical);
    keyId_f(handle, "  authority key ID .... %s%h\r\n", cert->authKeyId, cert->authKeyIdLength,
            cert->authKeyIdCritical);
    altName_f(handle, cert);
    if (cert->state != PKI_CERT_STATE_UNTRUSTED) {
        utlPrint(handle, "\r\n  validation path ..... ");
        pkiCertShowValidationPath(handle, cert, PATH_INDENT_f);
        utlPrint(handle, "\r\n");
    }
    utlPrint(handle, "\r\n  Source Location:\r\n");
    pkiCertShowLocation(handle, &cert->location, &cert->proxy);
}
