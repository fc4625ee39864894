// Port authorisation in the data path: a port that is not authorised as a
// whole passes only the frames of its authorised stations (the static
// entries the chip layer wrote on the port) and sends out only frames to
// them; its EAPOL frames go to the CPU alone. Ports are the kit's logical
// port words.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

// Open: every source passes (the reset state). Stations: only the sources
// of the port's authorised entries pass in; out go frames to those entries
// and group frames. Closed: no source passes and nothing forwarded leaves.
// Learn: as stations, but any entry of the port counts, static or learned
// (the CPU writes them all on such a port), and a frame from any other
// source goes to the CPU alone.
constexpr uint32_t SWITCHKIT_PORT_AUTH_OPEN = 0;
constexpr uint32_t SWITCHKIT_PORT_AUTH_STATIONS = 1;
constexpr uint32_t SWITCHKIT_PORT_AUTH_CLOSED = 2;
constexpr uint32_t SWITCHKIT_PORT_AUTH_LEARN = 3;

// Sets the port's authorisation state; GT_BAD_PARAM for another port word
// or state.
GT_STATUS gprtPortAuthStateSet(uint32_t port, uint32_t state);
// The port's state, for the chip layer's displays; GT_BAD_PARAM as above.
GT_STATUS gprtPortAuthStateGet(uint32_t port, uint32_t *state);
