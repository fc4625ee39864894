// The switch-chip model hosted by the application: the kit the chip layer
// calls in-process is a model of the board's switch chips, made from the
// board description before the switch module's start brings the chips up.
#pragma once

// Makes the model of the board description's main board with the devices'
// options and ports of its "switch" section and the packet processors of
// the modules that the unit information finds in the main board's
// expansion-module bays, runs it on its own threads and
// serves its control socket "switchkit.sock" in the board directory. A
// description that cannot be read gives the model of the default board
// without ports; every problem is reported on standard error and the start
// goes on (a port that cannot be opened stays down). True when the model
// runs threaded and its socket is served. The model lives as long as the
// process: when the unit powers off or resets, the process's end stops its
// threads and closes its wires and socket (the launcher then removes the
// socket file).
bool monoAppSwitchKitStart();
