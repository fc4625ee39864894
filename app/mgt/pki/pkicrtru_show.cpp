// The certificate retrieval unit's displays and configuration lines: the
// operator's certificates still being fetched, and the unit's counters.
#include "pkicertshow.h"
#include "pkicrtru.h"
#include "pkiruint.h"

namespace {

constexpr int32_t NAME_COLUMNS = 38;

}  // namespace

uint32_t crtruShowList(utlPrintHandleT handle, const char *name)
{
    if (name != nullptr) {
        const pkiCrtruRequestT *request = crtruFindByName(name, true);
        if (request == nullptr)
            return 0;
        pkiCrtruShowRequest(handle, request->name, &request->location, &request->proxy, request->type,
                            request->manualTrust);
        return 1;
    }
    if (pkiCrtruList_g == nullptr)
        return 1;
    utlListIterT iterator{};
    utlListIterInit(&iterator, pkiCrtruList_g);
    while (auto *request = reinterpret_cast<const pkiCrtruRequestT *>(utlListIterNext(&iterator))) {
        if (request->requestor != PKI_CERT_SOURCE_COMMAND)
            continue;
        utlPrint(handle, "  %w  %s  %s  %s  %s\r\n", request->name, NAME_COLUMNS, "RETRIEVING",
                 request->manualTrust != 0 ? "TRUE " : "FALSE", pkiCertTypeName(request->type),
                 pkiCertSourceName(PKI_CERT_SOURCE_COMMAND));
    }
    return 1;
}

void crtruShowCounters(utlPrintHandleT handle) { pkiRuCountersShow(handle, &pkiCrtruCounters_g); }

void crtruConfigWrite(utlPrintHandleT handle)
{
    if (pkiCrtruList_g == nullptr)
        return;
    utlListIterT iterator{};
    utlListIterInit(&iterator, pkiCrtruList_g);
    while (auto *request = reinterpret_cast<const pkiCrtruRequestT *>(utlListIterNext(&iterator))) {
        if (request->requestor == PKI_CERT_SOURCE_COMMAND)
            pkiCrtruConfigLine(handle, request->name, &request->location, &request->proxy, request->type,
                               request->manualTrust);
    }
}
