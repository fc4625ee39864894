// Start-up of the certificate unit, its store limit and the database unit's
// name trace.
#include "pkicertint.h"
#include "pkicrtru.h"
#include "pkicrtvu.h"

pkiCertUnitT pkiCertUnit_g;

// The records come from free lists, whose units are carved from one block.
static_assert(sizeof(pkiCertT) <= UTL_FREE_BLOCK_BYTES);

void pkiCertUnitInit()
{
    utlFreeListCreate(&pkiCertUnit_g.locations, sizeof(pkiLocationT));
    utlFreeListCreate(&pkiCertUnit_g.certs, sizeof(pkiCertT));
    utlFreeListCreate(&pkiCertUnit_g.failed, sizeof(pkiCertFailedT));
    pkiCrtdbInit();
    crtruInit();
    crtvuInit();
    pkiCrtdb_g.reference = 0;
    pkiCertCountersClear();
    pkiCertCheckTimerStart();
}

uint32_t pkiCrtdbMaxGet()
{
    return pkiGlobalParams_g.certStoreLimit;
}

bool pkiCrtdbTraceOn()
{
    return pkiDebugOn(PKI_DEBUG_CRTDBTRACE);
}

void pkiCrtdbNamesTrace(const utlAsn1DnAttrT *first, const utlAsn1DnAttrT *second)
{
    if (!pkiCrtdbTraceOn()) {
        return;
    }
    utlAsn1DnPrint(pkiGlobalParams_g.debugDevice, 8, first);
    utlAsn1DnPrint(pkiGlobalParams_g.debugDevice, 8, second);
}
