// The PKI module's calls into its units, in one place: start-up in the
// fixed order, the units' configuration lines, PURGE PKI, the CRL update
// period and the counters display.
#include "pkicert.h"
#include "pkicertshow.h"
#include "pkicmd_msg.h"
#include "pkim.h"
#include "pkimainint.h"
#include "pkipeer.h"

void pkiUnitsStart()
{
    pkimInit();
    pkiCertUnitInit();
    pkiPeerCertInit();
}

void pkiUnitsConfigWrite(uint16_t handle) { pkiCertConfigWrite(handle); }

void pkiUnitsPurge() { pkiCertDeleteAll(); }

void pkiUnitsCrlPeriodChanged(uint32_t) {}

void pkiUnitsCountersShow(uint32_t handle)
{
    pkiCertShowCounters(handle);
    pkimCountersShow(handle);
}
