// The PKI module's calls into its units, in one place: start-up in the
// fixed order, the units' configuration lines, PURGE PKI, the CRL update
// period and the counters display.
#include "pkicert.h"
#include "pkicertshow.h"
#include "pkicrli.h"
#include "pkim.h"
#include "pkimainint.h"
#include "pkiop.h"
#include "pkioplrd.h"
#include "pkipeer.h"
#include "pkix509.h"

namespace {
bool started_f = false;
}

bool pkiUnitsStarted() { return started_f; }

void pkiUnitsStart()
{
    pkiX509Init();
    pkimInit();
    pkiCertUnitInit();
    crliInit();
    pkioplrdInit();
    pkiOPLdapInit();
    pkiOPHttpInit();
    pkiPeerCertInit();
    started_f = true;
}

void pkiUnitsConfigWrite(uint16_t handle)
{
    pkioplrdConfigWrite(handle);
    pkiCertConfigWrite(handle);
    crliConfigWrite(handle);
}

void pkiUnitsPurge()
{
    pkiCertDeleteAll();
    pkioplrdDeleteAll();
    crliPurge();
}

void pkiUnitsCrlPeriodChanged(uint32_t previous) { crliPeriodChanged(previous); }

void pkiUnitsCountersShow(uint32_t handle)
{
    pkiCertShowCounters(handle);
    crliShowCounters(handle);
    pkimCountersShow(handle);
}
