// Placeholder until the bays' change interrupt lands.
#include "board_model_bay_irq.h"

BOOL BoardModelBayInterruptAttach() { return TRUE; }
void BoardModelBayInterruptAcknowledge() {}
