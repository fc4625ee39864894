// The kit's host table as this system fills it: the OS layer's memory,
// translation and interrupt routines, the external driver's PCI access, the
// application layer's event hooks and the kit's direct calls (metering, IP
// tables, rate calculations).
#pragma once

// Puts this layer's routines into the kit's host table, keeping the
// routines other layers have put there (hooks and callbacks).
void pssVekHostInstall();
