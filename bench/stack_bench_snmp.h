// The SNMP figure of stack_bench: GET latency through a member of a booted
// two-unit stack against the SNMP host itself.
#pragma once

// Prints the median round trip of SNMP GETs sent to the SNMP host and to
// the member, and their ratio; false when the units could not run.
bool stackSnmpBench();
