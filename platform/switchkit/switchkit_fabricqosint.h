// The fabric QoS settings of a new board: every device back to the
// power-up values, with its adaptor type by the board.
#pragma once

void skFabricQosReset();
