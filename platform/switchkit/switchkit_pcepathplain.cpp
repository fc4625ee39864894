// The plain first-match walk over a PCL's entries: each entry in index
// order, its sub-types, then each field it compares. The compiled lookup
// gives the same answer; this is what it is checked and measured against.
#include "switchkit_pcepathint.h"

namespace {

bool entryMatches(const skPceEntryT &entry, skPceKeyT &key)
{
    if ((skPceEntrySubTypes(entry) & key.subType) == 0) {
        return false;
    }
    for (const pceFilterFieldT &field : entry.fields) {
        uint64_t compare = skPceFieldCompareBits(field);
        if (compare == 0) {
            continue;
        }
        uint64_t value = 0;
        if (!skPceKeyField(key, field.fieldType, &value) || (value & compare) != skPceFieldValueBits(field)) {
            return false;
        }
    }
    return true;
}

}  // namespace

uint32_t skPcePlainLookup(const std::vector<skPceEntryT> &entries, skPceKeyT &key)
{
    for (uint32_t i = 0; i < entries.size(); i++) {
        if (entryMatches(entries[i], key)) {
            return i;
        }
    }
    return SK_PCE_NO_ENTRY;
}
