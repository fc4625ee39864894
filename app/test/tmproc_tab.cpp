// The procedure of each test type, by type number; the types without rows,
// and those whose procedure is not in the image, have none.
#include "tm.h"
#include "tmcable.h"
#include "tmenco.h"
#include "tmiface.h"
#include "tmiface_asyn.h"

const tmProcedureT *tmProcedureTable_g[TM_TYPE_COUNT] = {
    nullptr,  // 0 (empty)
    &tmProcEth_g,  // 1 eth
    nullptr,  // 2 syn
    &tmProcAsyn_g,  // 3 asyn
    nullptr,  // 4 BRI
    nullptr,  // 5 PRI
    nullptr,  // 6 eng: never starts
    &tmProcEnco_g,  // 7 enco
    &tmProcPort_g,  // 8 port
    nullptr,  // 9 DS3
    nullptr,  // 10 adsl
    nullptr,  // 11 atm
    &tmProcCable_g,  // 12 VCT
    nullptr,  // 13 shdsl
};
