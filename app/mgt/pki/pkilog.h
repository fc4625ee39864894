// The numbered PKI log messages: one table row per event the PKI units
// report to the system log, each with a fixed subtype, severity and text.
#pragma once

#include <cstdint>

enum pkiLogNumberT : uint32_t {
    PKI_LOG_ENROLL_DONE = 0,          // "%s" request, "%u" keypair
    PKI_LOG_ENROLL_FAILED = 1,
    PKI_LOG_REVOKE_DONE = 2,
    PKI_LOG_REVOKE_FAILED = 3,
    PKI_LOG_KEY_UPDATE_DONE = 4,
    PKI_LOG_KEY_UPDATE_FAILED = 5,
    PKI_LOG_CERT_DELETED = 6,         // "%s" certificate, "%s" adder
    PKI_LOG_MANUAL_TRUSTED = 7,       // "%s" certificate
    PKI_LOG_MANUAL_UNTRUSTED = 8,
    PKI_LOG_USER_REVOKED = 9,         // "%s" certificate, "%s" CRL
    PKI_LOG_ISAKMP_REVOKED = 10,
    PKI_LOG_USER_EXPIRED = 11,        // "%s" certificate
    PKI_LOG_ISAKMP_EXPIRED = 12,
    PKI_LOG_CHAIN_TOO_LONG = 13,      // "%s" certificate, "%u" depth
    PKI_LOG_CRL_TOO_LARGE = 14,       // "%s" CRL
    PKI_LOG_SSL_REVOKED = 15,         // "%s" certificate, "%s" CRL
    PKI_LOG_SSL_EXPIRED = 16,         // "%s" certificate
};
inline constexpr uint32_t PKI_LOG_MESSAGES = 17;
// Module id and log type of every PKI log message.
inline constexpr uint32_t PKI_LOG_MODULE_ID = 95;
inline constexpr uint32_t PKI_LOG_TYPE = 50;

struct pkiLogRowT {
    uint32_t subtype;
    uint32_t severity;
    const char *format;
};
// The table, indexed by message number.
extern const pkiLogRowT pkiLogTable_g[PKI_LOG_MESSAGES];

// Logs message `number` with the caller's source file and line: the
// row's subtype, severity and text with the two arguments (a row with
// fewer conversions ignores the rest). A number above 16 is a fatal
// assertion and logs nothing. The second argument is a text for rows 6, 9,
// 10 and 15, a number for rows 0 to 5 and 13.
void pkiLog(const char *sourceFile, uint32_t line, uint32_t number, const char *first,
            const char *second = nullptr);
void pkiLog(const char *sourceFile, uint32_t line, uint32_t number, const char *first,
            uint32_t second);
