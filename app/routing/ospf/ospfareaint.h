// The area code's own helpers shared by its files.
#pragma once

#include "ospfarea.h"

// The translator role of an NSSA was set again: the state follows the new
// role (election for CANDIDATE), with the router-LSA and stability timer.
void ospfAreaNssaRoleChange(ospfAreaT *area);
