// The CRL database's fetches: retrieval results, the update timer and
// changes of the update period.
#include "mono.h"
#include "pkicrli.h"
#include "pkicrliint.h"
#include "pkix509.h"

namespace {

// Reads the fields of a fetched list into `list` (which then owns the
// issuer); 0 when the issuer, the entry count, the signature algorithm or
// thisUpdate cannot be read. Version and nextUpdate are taken as given.
uint32_t fieldsRead_f(const pkiCrlT *crl, pkiX509T *parsed, pkiCrlListT *list)
{
    pkiX509CrlVersionGet(parsed, &list->version);
    pkiX509CrlNextUpdateGet(parsed, &list->nextUpdate);
    list->issuer = utlAsn1DnAlloc();
    const uint32_t issuerRead = pkiX509CrlIssuerGet(parsed, list->issuer);
    const uint32_t countRead = pkiX509CrlCountGet(parsed, &list->count);
    const uint32_t algRead = pkiX509CrlSignatureAlgGet(parsed, &list->signatureAlg);
    const uint32_t thisUpdateRead = pkiX509CrlThisUpdateGet(parsed, &list->thisUpdate);
    if (issuerRead != 0 && countRead != 0 && algRead != 0 && thisUpdateRead != 0)
        return 1;
    ++pkiCrliCounters_g.retrievedGetFieldsFail;
    crliTraceError(" retrievedGetFieldsFail: name %s\r\n                                         issuer %x, #certs %u "
                   "sigalg %u\r\n                                         tu %T",
                   crl->name, issuerRead, 8, list->count, list->signatureAlg, &list->thisUpdate);
    utlAsn1DnFree(list->issuer);
    list->issuer = nullptr;
    return 0;
}

// Parses a fetched object (DER, PEM or bare base64, as files, HTTP and
// LDAP deliver it) into the record's candidate and starts its signature
// check; the object is freed when it is not a usable list.
void objectTake_f(pkiCrlT *crl, switchPktT *fetchedObject)
{
    ++crl->updates;
    // Takes the fetched chain over: the DER comes back (the same chain for
    // DER), nullptr for broken PEM or base64.
    switchPktT *object = pkiX509PemDecode(fetchedObject);
    pkiX509T *parsed = object != nullptr ? pkiX509CrlParse(object) : nullptr;
    if (parsed == nullptr) {
        ++pkiCrliCounters_g.retrievedParseFail;
        crliTraceError(" retrievedParseFail: name %s", crl->name);
        crliStateSet(crl, PKI_CRL_STATE_UNRECFORMAT);
        if (object != nullptr)
            monoAppBufferChainFree(object);
        return;
    }
    pkiCrlListT fetched{};
    const uint32_t read = fieldsRead_f(crl, parsed, &fetched);
    pkiX509CrlFree(parsed);
    if (read == 0) {
        crliStateSet(crl, PKI_CRL_STATE_UNRECFORMAT);
        monoAppBufferChainFree(object);
        return;
    }
    // A newer fetch replaces a list still waiting for its check; a check
    // running for the old one finds no record when it ends.
    crliListClear(crl, &crl->candidate);
    fetched.der = object;
    crl->candidate = fetched;
    crl->checkReference = 0;
    crl->issuersTried = 0;
    crliStateSet(crl, PKI_CRL_STATE_NOTVALIDATED);
    crliCandidateCheck(crl);
}

}  // namespace

void crliRetrieved(uint32_t event, switchPktT *object, const char *name)
{
    pkiCrlT *crl = crliFindByName(name);
    if (crl == nullptr) {
        ++pkiCrliCounters_g.retrievedNotFound;
        crliTraceError(" retrievedNotFound: name %s", name);
        if (object != nullptr)
            monoAppBufferChainFree(object);
        return;
    }
    if (event != PKI_CERT_RETRIEVED || object == nullptr) {
        if (object != nullptr)
            monoAppBufferChainFree(object);
        crliStateSet(crl, PKI_CRL_STATE_NOTFOUND);
    } else {
        objectTake_f(crl, object);
    }
    if (crl->restartPending != 0) {
        crl->restartPending = 0;
        crliStateSet(crl, PKI_CRL_STATE_GETTING);
        if (crliFetchStart(crl) == 0) {
            crliStateSet(crl, PKI_CRL_STATE_NOTFOUND);
            ++pkiCrliCounters_g.retrievedRUStartFail;
            crliTraceInfo(" retrievedRUStartFail: name %s", crl->name);
            crliTimerRestart(crl);
        }
    } else {
        crliTimerRestart(crl);
    }
}

void crliTimeout(uintptr_t id)
{
    pkiCrlT *crl = crliFindById(static_cast<uint32_t>(id));
    if (crl == nullptr)
        return;
    pkiTrace(PKI_DEBUG_CRLSTATE, pkiUnitT::CRLI, pkiTraceKindT::EVENT, " name %s -> GETTING", crl->name);
    if (crl->state == PKI_CRL_STATE_GETTINGFIRST)
        return;
    crl->state = PKI_CRL_STATE_GETTING;
    if (crliFetchStart(crl) == 0) {
        crliTimerRestart(crl);
        crliStateSet(crl, PKI_CRL_STATE_NOTFOUND);
        ++pkiCrliCounters_g.timeoutRUStartFail;
        crliTraceInfo(" timeoutRUStartFail: name %s", crl->name);
    }
}

void crliPeriodChanged(uint32_t oldPeriod)
{
    if (pkiCrliList_g == nullptr)
        return;
    const uint32_t newSeconds = pkiGlobalParams_g.crlUpdatePeriod * 3600;
    utlListIterT iter{};
    utlListIterInit(&iter, pkiCrliList_g);
    for (uintptr_t item = utlListIterNext(&iter); item != 0; item = utlListIterNext(&iter)) {
        auto *crl = reinterpret_cast<pkiCrlT *>(item);
        const uint32_t oldSeconds = oldPeriod * 3600;
        const uint32_t remaining = utlTimerRemainingGet(&crl->updateTimer);
        const uint32_t elapsed = oldSeconds > remaining ? oldSeconds - remaining : 0;
        utlTimerStop(&crl->updateTimer);
        utlTimerTimeoutSet(&crl->updateTimer, newSeconds > elapsed ? newSeconds - elapsed : newSeconds);
        utlTimerStart(&crl->updateTimer);
        // Later starts run the full new period.
        utlTimerTimeoutSet(&crl->updateTimer, newSeconds);
    }
}
