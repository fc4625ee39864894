// SHOW SSL SESSIONS: one line per cached session with the start of its id,
// its version and suite, when it was made and the seconds it has left. The
// display keeps pace with its reader between buckets, holding no entry
// while it waits (ageing may remove entries meanwhile).
#include "cmd.h"
#include "sslcmd.h"
#include "sslmain.h"
#include "utlprint.h"

namespace {

constexpr uint32_t ID_BYTES_SHOWN_f = 10;
constexpr uint32_t RULE_WIDTH_f = 73;

const char *versionName_f(uint8_t version) { return version == SSL_VERSION_SSL3 ? "SSLv3    " : "TLSv1    "; }

const char *suiteName_f(uint32_t suite)
{
    switch (suite) {
    case SSL_RSA_WITH_NULL_SHA:
        return "RSA_NULL_SHA   ";
    case SSL_RSA_WITH_3DES_EDE_CBC_SHA:
        return "RSA_3DES_SHA   ";
    case SSL_RSA_WITH_DES_CBC_SHA:
        return "RSA_DES_SHA    ";
    case SSL_RSA_EXPORT_WITH_DES40_CBC_SHA:
        return "RSA_DES40_SHA  ";
    default:
        return "Unknown        ";
    }
}

void sessionShowLine_f(uintptr_t item, uintptr_t handle)
{
    const auto *session = reinterpret_cast<const sslSessionT *>(item);
    const auto out = static_cast<utlPrintHandleT>(handle);
    utlPrint(out, " %h...  ", session->sessionId, ID_BYTES_SHOWN_f);
    utlPrint(out, "%s%s", versionName_f(session->version), suiteName_f(session->cipherSuite));
    utlPrint(out, "%T     %u\r\n", &session->created, session->lifetime);
}

void rule_f(utlPrintHandleT handle) { utlPrint(handle, "%r\r\n", '-', RULE_WIDTH_f); }

}  // namespace

void sslSessionsShow(uint32_t handle)
{
    utlPrint(handle, "\r\nSession Database:\r\n");
    utlPrint(handle, " SessionId                Version  CipherSuite    TimeCreated  TimeToLive\r\n");
    rule_f(handle);
    for (uint32_t bucket = 0; sslCache_g.table != nullptr && bucket < sslCache_g.table->bucketCount; ++bucket) {
        const utlHashEntryT *entry =
            *utlHashBucketGet(bucket, sslCache_g.table->bucketCount, sslCache_g.table->firstPage);
        if (entry == nullptr)
            continue;
        for (; entry != nullptr; entry = entry->next)
            sessionShowLine_f(entry->item, handle);
        if (cmdOutputPace(handle) == 0)
            return;
    }
    rule_f(handle);
}
