// The revocation question of the certificate database and the validation
// unit: only lists in force (their signatures checked) answer it.
#include "pkicrli.h"
#include "pkicrliint.h"
#include "pkix509.h"

const char *crliRevokedFind(const uint8_t *serial, uint32_t length, const utlAsn1DnAttrT *issuer)
{
    if (pkiCrliList_g == nullptr || issuer == nullptr)
        return nullptr;
    utlListIterT iter{};
    utlListIterInit(&iter, pkiCrliList_g);
    for (uintptr_t item = utlListIterNext(&iter); item != 0; item = utlListIterNext(&iter)) {
        const auto *crl = reinterpret_cast<const pkiCrlT *>(item);
        if (crl->inForce.der == nullptr || crl->inForce.issuer == nullptr ||
            utlAsn1DnCompare(crl->inForce.issuer, issuer) == 0)
            continue;
        // Only the DER is kept: the list is parsed again for each question.
        pkiX509T *parsed = pkiX509CrlParse(crl->inForce.der);
        if (parsed == nullptr)
            continue;
        uint32_t index = 0;
        const uint32_t found = pkiX509CrlSerialFind(parsed, serial, length, &index);
        pkiX509CrlFree(parsed);
        if (found != 0)
            return crl->name;
    }
    return nullptr;
}
