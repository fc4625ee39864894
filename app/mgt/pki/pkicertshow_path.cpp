// The validation path of a certificate: the names of the certificates that
// validated it, one after another, up to its trust anchor.
#include <cstring>

#include "pkicertshow.h"

namespace {

constexpr uint32_t LINE_LIMIT_f = 40;

}  // namespace

void pkiCertShowValidationPath(utlPrintHandleT handle, const pkiCertT *cert, uint32_t indent)
{
    uint32_t column = 0;
    uint32_t breaks = 0;
    // A path cannot be longer than the database: more steps than that
    // mean validated-by names that run in a circle.
    uint32_t steps = pkiCrtdbCountGet() + 1;
    while (cert != nullptr) {
        const bool self = std::strcmp(cert->validatedBy, cert->name) == 0;
        if (cert->manualTrust != 0) {
            utlPrint(handle, self ? "[ manually trusted, self-signed ]" : "[ manually trusted ] ");
            return;
        }
        if (cert->validatedBy[0] == 0) {
            utlPrint(handle, "<- !no validating certificate!");
            return;
        }
        if (self) {
            utlPrint(handle, "[ self-signed ]");
            return;
        }
        if (steps-- == 0) {
            utlPrint(handle, "[ !validation path loops! ]");
            return;
        }
        column += utlPrint(handle, "<- %s", cert->validatedBy);
        if (column > LINE_LIMIT_f) {
            column = 0;
            ++breaks;
            utlPrint(handle, "\r\n%r", ' ', indent + 2 * breaks);
        }
        cert = pkiCrtdbFindByName(cert->validatedBy);
        if (cert == nullptr)
            utlPrint(handle, "[ !missing certificate! ]");
    }
}
