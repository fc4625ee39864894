// The alert descriptions: the receive TRACE name, the Alerts Received
// counter and the PKT decoder's text of each.
#include "sslmain.h"

namespace {

using R = sslAlertsReceivedCountersT;

constexpr sslAlertInfoT ALERTS_f[] = {
    {0, "CLOSE_NOTIFY", "CLOSE NOTIFY.\r\n", &R::closeNotify},
    {10, "UNEXPECTED_MESSAGE", "UNEXPECTED MESSAGE.\r\n", &R::unexpectedMessage},
    {20, "BAD_RECORD_MAC", "BAD RECORD MAC.\r\n", &R::badRecordMac},
    {21, "DECRYPTION_FAILED", "DECRYPTION FAILED.\r\n", &R::decryptionFailed},
    {22, "RECORD_OVERFLOW", "RECORD OVERFLOW.\r\n", &R::recordOverflow},
    {30, "DECOMPRESSION_FAILURE", "DECOMPRESSION FAILURE.\r\n", &R::decompressionFailure},
    {40, "HANDSHAKE_FAILURE", "HANDSHAKE FAILURE.\r\n", &R::handshakeFailure},
    {41, "NO_CERTIFICATE", "NO CERTIFICATE.\r\n", &R::noCertificate},
    {42, "BAD_CERTIFICATE", "BAD CERTIFICATE.\r\n", &R::badCertificate},
    {43, "UNSUPPORTED_CERTIFICATE", "UNSUPPORTED CERTIFICATE.\r\n", &R::unsupportedCert},
    {44, "CERTIFICATE_REVOKED", "CERTIFICATE REVOKED.\r\n", &R::certRevoked},
    {45, "CERTIFICATE_EXPIRED", "CERTIFICATE EXPIRED.\r\n", &R::certExpired},
    {46, "CERTIFICATE_UNKNOWN", "CERTIFICATE UNKNOWN.\r\n", &R::certUnknown},
    {47, "ILLEGAL_PARAMETER", "ILLEGAL PARAMETER.\r\n", &R::illegalParameter},
    {48, "UNKNOWN_CA", "UNKNOWN CA.\r\n", &R::unknownCA},
    {49, "ACCESS_DENIED", "ACCESS DENIED.\r\n", &R::accessDenied},
    {50, "DECODE_ERROR", "DECODE ERROR.\r\n", &R::decodeError},
    {51, "DECRYPT_ERROR", "DECRYPTION ERROR.\r\n", &R::decryptError},
    {60, "EXPORT_RESTRICTION", "EXPORT RESTRICTION.\r\n", &R::exportRestriction},
    {70, "PROTOCOL_VERSION", "PROTOCOL VERSION.\r\n", &R::protocolVersion},
    {71, "INSUFFICIENT_SECURITY", "INSUFFICIENT SECURITY.\r\n", &R::insufficientSecurity},
    {80, "INTERNAL_ERROR", "INTERNAL ERROR.\r\n", &R::internalError},
    {90, "USER_CANCELED", "USER CANCELED.\r\n", &R::userCancelled},
    {100, "NO_RENEGOTIATION", "NO RENEGOTIATION.\r\n", &R::noRenegotiation},
};
constexpr sslAlertInfoT UNKNOWN_f{0, "Unknown Type", "UNKNOWN(%u).\r\n", &R::unknownAlert};

}  // namespace

const sslAlertInfoT *sslAlertInfoGet(uint8_t description)
{
    for (const sslAlertInfoT &alert : ALERTS_f)
        if (alert.description == description)
            return &alert;
    return &UNKNOWN_f;
}
