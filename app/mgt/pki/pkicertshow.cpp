// SHOW PKI CERTIFICATE: the database table, or one name's display, and the
// certificate unit's counters.
#include <cstring>

#include "pkicertshow.h"
#include "pkicertshowint.h"
#include "pkicrtru.h"
#include "pkicrtvu.h"
#include "utlasn1.h"

namespace {

constexpr uint32_t RULE_f = 78;
constexpr int32_t NAME_COLUMNS_f = 38;
// A protocol-learnt certificate shows its subject in parentheses after its
// name, cut so that the State column stays where the other rows have it.
constexpr uint32_t SUBJECT_ROOM_f = 35;
constexpr uint32_t SUBJECT_TEXT_SIZE_f = 36;

bool protocolLearnt_f(uint32_t source)
{
    return source == PKI_CERT_SOURCE_VLD_UNIT || source == PKI_CERT_SOURCE_UM_ISAKMP ||
           source == PKI_CERT_SOURCE_SSL;
}

void row_f(utlPrintHandleT handle, const pkiCertT *cert)
{
    const char *trust = pkiCertTrustText(cert->manualTrust);
    if (!protocolLearnt_f(cert->source)) {
        utlPrint(handle, "  %w  %s  %s  %s  %s\r\n", cert->name, NAME_COLUMNS_f, pkiCertStateName(cert->state), trust,
                 pkiCertTypeName(cert->type), pkiCertSourceName(cert->source));
        return;
    }
    char subject[SUBJECT_TEXT_SIZE_f] = {};
    utlAsn1DnFormat(subject, cert->subject, sizeof subject);
    const auto nameLength = static_cast<uint32_t>(std::strlen(cert->name));
    const uint32_t room = nameLength < SUBJECT_ROOM_f ? SUBJECT_ROOM_f - nameLength : 0;
    const auto subjectLength = static_cast<uint32_t>(std::strlen(subject));
    const uint32_t shown = subjectLength < room ? subjectLength : room;
    utlPrint(handle, "  %s (%w)%r  %s  %s  %s  %s\r\n", cert->name, subject, shown, ' ', room - shown,
             pkiCertStateName(cert->state), trust, pkiCertTypeName(cert->type), pkiCertSourceName(cert->source));
}

void failedRow_f(utlPrintHandleT handle, const pkiCertFailedT *entry)
{
    utlPrint(handle, "  %w  %s  %s  %s  %s\r\n", entry->name, NAME_COLUMNS_f, "NOT FOUND ",
             pkiCertTrustText(entry->manualTrust), pkiCertTypeName(entry->type),
             pkiCertSourceName(PKI_CERT_SOURCE_COMMAND));
}

void table_f(utlPrintHandleT handle)
{
    utlPrint(handle,
             "\r\nCertificate Database: [ref.#: %u-%u]\r\n\r\n"
             "  Name                                    State       MTrust Type   Source\r\n%r\r\n",
             pkiCrtdbMemoryUse(), static_cast<uint32_t>(sizeof(pkiCertT)), '-', RULE_f);
    for (const pkiCertT *cert = pkiCrtdbGetNext(1); cert != nullptr; cert = pkiCrtdbGetNext(0))
        row_f(handle, cert);
    for (const pkiCertFailedT *entry = pkiCrtdbFailedGetNext(1); entry != nullptr; entry = pkiCrtdbFailedGetNext(0))
        failedRow_f(handle, entry);
    crtruShowList(handle, nullptr);
    utlPrint(handle, "%r\r\n", '-', RULE_f);
}

}  // namespace

const char *pkiCertTrustText(uint32_t manualTrust) { return manualTrust != 0 ? "TRUE " : "FALSE"; }

uint32_t pkiCertShow(utlPrintHandleT handle, const char *name)
{
    if (name == nullptr) {
        table_f(handle);
        return 1;
    }
    if (const pkiCertT *cert = pkiCrtdbFindByName(name); cert != nullptr) {
        pkiCertShowDetail(handle, cert);
        return 1;
    }
    if (const pkiCertFailedT *entry = pkiCrtdbFailedFind(name); entry != nullptr) {
        pkiCertShowFailed(handle, entry);
        return 1;
    }
    return crtruShowList(handle, name) ? 1 : 0;
}

void pkiCertShowCounters(utlPrintHandleT handle)
{
    const pkiCertCountersT &counters = pkiCertCounters_g;
    utlPrint(handle,
             "PKI CERTIFICATE UNIT COUNTERS:\r\n GENERAL COUNTERS:\r\n"
             "  checkExtractParseFail    %U  checkExtractFieldGetFail %U\r\n  createFingerprintFail    %U\r\n",
             counters.checkExtractParseFail, 10, counters.checkExtractFieldGetFail, 10,
             counters.createFingerprintFail, 10);
    crtvuShowCounters(handle);
    crtruShowCounters(handle);
}
