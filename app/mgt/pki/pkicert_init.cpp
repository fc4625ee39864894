// Start-up of the certificate unit and the trace lines of both units.
#include <cstdarg>

#include "pki.h"
#include "pkicertint.h"
#include "pkicrtru.h"
#include "pkicrtvu.h"

pkiCertUnitT pkiCertUnit_g;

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

void pkiCertTrace(const char *format, ...)
{
    if (!pkiDebugOn(PKI_DEBUG_CERTTRACE)) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(pkiGlobalParams_g.debugDevice, format, arguments);
    va_end(arguments);
}

bool pkiCrtdbTraceOn()
{
    return pkiDebugOn(PKI_DEBUG_CRTDBTRACE);
}

void pkiCrtdbTrace(const char *format, ...)
{
    if (!pkiCrtdbTraceOn()) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(pkiGlobalParams_g.debugDevice, format, arguments);
    va_end(arguments);
}

void pkiCrtdbNamesTrace(const utlAsn1DnAttrT *first, const utlAsn1DnAttrT *second)
{
    if (!pkiCrtdbTraceOn()) {
        return;
    }
    utlAsn1DnPrint(pkiGlobalParams_g.debugDevice, 8, first);
    utlAsn1DnPrint(pkiGlobalParams_g.debugDevice, 8, second);
}
