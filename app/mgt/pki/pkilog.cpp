// The PKI log messages: one numbered table, logged under module 95.
#include "pkilog.h"

#include "log.h"
#include "mono.h"

namespace {

// The assertion of a number past the table names this source file.
constexpr const char *TABLE_SOURCE = "mgt\\mgtcommn\\pki\\pkimsg";

bool numberValid(uint32_t number, uint32_t line)
{
    if (number < PKI_LOG_MESSAGES)
        return true;
    monoAppAssertFail(MONO_APP_ASSERT_FATAL, TABLE_SOURCE, line);
    return false;
}

// The conversion letter of a format's second argument, 0 when it has none.
char secondConversion(const char *format)
{
    uint32_t seen = 0;
    for (const char *at = format; *at != '\0'; ++at) {
        if (*at == '%' && at[1] != '\0' && ++seen == 2)
            return at[1];
    }
    return 0;
}

}  // namespace

const pkiLogRowT pkiLogTable_g[PKI_LOG_MESSAGES] = {
    {4, 3, "Certificate enrollment %s for keypair %u done"},
    {4, 5, "Certificate enrollment %s for keypair %u failed"},
    {4, 3, "Certificate revocation %s for keypair %u done"},
    {4, 5, "Certificate revocation %s for keypair %u failed"},
    {4, 3, "Certificate key update %s for keypair %u done"},
    {4, 5, "Certificate key update %s for keypair %u failed"},
    {1, 6, "Certificate %s added from %s deleted from database"},
    {1, 4, "Certificate %s manually set to be trusted"},
    {1, 4, "Certificate %s manually set to be untrusted"},
    {1, 4, "User added certificate %s found to be revoked in CRL %s"},
    {1, 4, "ISAKMP certificate %s found to be revoked in CRL %s"},
    {1, 4, "User added certificate %s has expired"},
    {1, 4, "ISAKMP certificate %s has expired"},
    {1, 6, "Certificate %s validation failed cert chain too long (%u)"},
    {2, 6, "CRL %s is too large to process"},
    {1, 4, "SSL certificate %s found to be revoked in CRL %s"},
    {1, 4, "SSL certificate %s has expired"},
};

namespace {

// Passes the second argument in the type the row's text converts it with,
// so a caller's choice of overload can never mismatch a conversion.
void rowLog(const char *sourceFile, uint32_t line, uint32_t number, const char *first,
            const char *text, uint32_t value)
{
    if (!numberValid(number, line))
        return;
    const pkiLogRowT &row = pkiLogTable_g[number];
    const char *name = first != nullptr ? first : "";
    if (secondConversion(row.format) == 'u')
        logMessageGenerate(sourceFile, line, PKI_LOG_MODULE_ID, PKI_LOG_TYPE, row.subtype, row.severity,
                           nullptr, 0, 0, row.format, name, value);
    else
        logMessageGenerate(sourceFile, line, PKI_LOG_MODULE_ID, PKI_LOG_TYPE, row.subtype, row.severity,
                           nullptr, 0, 0, row.format, name, text != nullptr ? text : "");
}

}  // namespace

void pkiLog(const char *sourceFile, uint32_t line, uint32_t number, const char *first,
            const char *second)
{
    rowLog(sourceFile, line, number, first, second, 0);
}

void pkiLog(const char *sourceFile, uint32_t line, uint32_t number, const char *first,
            uint32_t second)
{
    rowLog(sourceFile, line, number, first, nullptr, second);
}
