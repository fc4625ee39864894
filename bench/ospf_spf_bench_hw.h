// The hardware side of the route calculation benchmark: board 255's chip
// layer over the switch-chip model in the bench's process (route_hw_unit.h),
// the IPv4 route table's switch operations pointed at the switch instance
// layer through a wrapper that times the route requests, and the ARP
// answers for the synthetic neighbours on the unit's networks.
#pragma once

#include <cstdint>
#include <string>

// Starts the chip layer and wires the route table to it. False when a step
// failed (said on stderr).
bool SpfBenchHwBegin();
// Forgets the request times and counts of the last push.
void SpfBenchHwPushStart();
// Runs the chip layer's route queue as the main loop would until it is
// empty (bounded); the time of the last pass that applied changes is the
// last hardware entry.
void SpfBenchHwDrain();
// Routes/s of the push since SpfBenchHwPushStart: the route requests over
// the time from the first request to the last hardware entry; 0 without any.
double SpfBenchHwPushRate();
// What the chip layer printed on its console since the last call.
std::string SpfBenchHwConsole();
// Whether the prefix is bound to a next hop in the chip model's table.
bool SpfBenchHwBound(uint32_t dest, uint32_t mask);
// The route table's switch operations back to what they were, the chip layer stopped.
void SpfBenchHwEnd();
