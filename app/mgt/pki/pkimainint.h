// What the PKI module's own files share: the defaults, the debug
// registration and the module's calls into its units.
#pragma once

#include <cstdint>

// Every global parameter back to its default, the debug mask and device too.
void pkiParamsDefault();
// Registers the module with the shell's debug facility.
void pkiDebugRegister();

// The units, in the order the module starts them.
void pkiUnitsStart();
// Whether the units have been started: before that their lists do not
// exist and the module has no configuration to write.
bool pkiUnitsStarted();
// The units' configuration lines: repositories, certificates, CRLs.
void pkiUnitsConfigWrite(uint16_t handle);
// Every certificate, LDAP repository and CRL deleted.
void pkiUnitsPurge();
// The CRL database told that the update period changed from `previous`.
void pkiUnitsCrlPeriodChanged(uint32_t previous);
// The certificate, CRL and management units' counters.
void pkiUnitsCountersShow(uint32_t handle);
