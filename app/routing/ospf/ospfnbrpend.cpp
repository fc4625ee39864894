// PENDING (nbr)
#include "ospfnbr.h"


void ospfDdReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}
void ospfLsrReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}
void ospfLsuReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}
void ospfLsAckReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}
