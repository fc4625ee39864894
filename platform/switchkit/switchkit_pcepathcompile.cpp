// A PCL compiled for the data path.
#include "switchkit_pcepathint.h"

struct skPceCompiledT {
    std::vector<skPceEntryT> entries;
};

void skPceCompiledFreeT::operator()(skPceCompiledT *compiled) const
{
    delete compiled;
}

skPceCompiledPtrT skPceCompile(const std::vector<skPceEntryT> &entries)
{
    return skPceCompiledPtrT(new skPceCompiledT{entries});
}

uint32_t skPceCompiledLookup(const skPceCompiledT &compiled, skPceKeyT &key)
{
    return skPcePlainLookup(compiled.entries, key);
}

uint32_t skPceCompiledGroups(const skPceCompiledT &compiled)
{
    return uint32_t(compiled.entries.size());
}
