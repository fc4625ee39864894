// temporary: replaced when the owner's code lands.
// Least definitions of the sparse-mode entries the bootstrap router calls.
#include "pim4int.h"
#include "pim4sm.h"

pim4RPEntryT *pim4RPListFind(uint32_t)
{
    return nullptr;
}
pim4RPEntryT *pim4RPListAdd(uint32_t)
{
    return nullptr;
}
void pim4RPListDelete(pim4RPEntryT *) {}
void pim4StarGRPAttach(pim4StarGT *starG, pim4RPEntryT *rp)
{
    starG->rpEntry = rp;
}
void pim4StarGListDelete(pim4StarGT *) {}
void pim4SendStarStarRPPrune(pim4RPEntryT *) {}
