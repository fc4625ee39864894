// The PKI work word's service on the main loop: at most one validation
// event, then at most one candidate-issuer event, per pass.
#include "pki.h"
#include "pkicrtvg.h"
#include "pkicrtvu.h"

void pkiService()
{
    if ((pkimWork_g & PKI_WORK_CRTVU) != 0) {
        pkimWork_g = pkimWork_g & ~PKI_WORK_CRTVU;
        // A pass on which no validation event could be taken ends here;
        // a waiting candidate-issuer event is served on a later pass.
        if (crtvuEventServe() == 0)
            return;
    }
    if ((pkimWork_g & PKI_WORK_CRTVG) != 0) {
        pkimWork_g = pkimWork_g & ~PKI_WORK_CRTVG;
        crtvgEventServe();
    }
}
