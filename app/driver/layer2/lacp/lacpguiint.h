// The two LACP GUI pages the dispatcher builds.
#pragma once

// Page 1: one object with LACP's state, system priority and system MAC.
void lacpGuiGlobalPage();
// Page 2: one object per port of the switch that has an LACP record.
void lacpGuiPortsPage();
