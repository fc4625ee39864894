// The prefix lists' configuration lines: one "add ip prefixlist" line per
// entry, entries in ascending id, lists in the order they were created, so
// that running the lines rebuilds the lists in that order and the displays
// (last created first) read the same after a restart. A list without
// entries writes nothing. An entry without a prefix is written with
// prefix=0.0.0.0, which matches the same prefixes only when its minimum
// length is 0; with a longer minimum the PREFIX is left out, so that the
// line restores an entry that still matches any address.
#include "ipgpreflint.h"
#include "utlcmdquote.h"
#include "utlprint.h"
#include "utlsprint.h"

void ipgPreflDbPrintConfig(uint32_t handle)
{
    for (const ipgPreflListT *list = ipgPreflDbFirstList(); list != nullptr; list = list->next) {
        for (const ipgPreflEntryT *entry = list->entries; entry != nullptr; entry = entry->next) {
            const char *action = entry->action != 0 ? "match" : "nomatch";
            const char *quote = utlCmdQuote(list->name);
            if (entry->prefixPresent != 0 || entry->lengthMin == 0) {
                const uint32_t prefix = entry->prefixPresent != 0 ? entry->prefix : 0;
                utlPrint(handle, "add ip prefixlist=%s%s%s entry=%u action=%s prefix=%I ", quote, list->name, quote,
                         entry->entryId, action, prefix, 0u);
            } else {
                utlPrint(handle, "add ip prefixlist=%s%s%s entry=%u action=%s ", quote, list->name, quote, entry->entryId,
                         action);
            }
            const uint32_t lengthMin = entry->lengthMin;
            const uint32_t lengthMax = entry->lengthMax;
            if (lengthMin == lengthMax) {
                utlPrint(handle, "masklength=%u\r\n", lengthMin);
                continue;
            }
            char range[8];
            utlSprint(range, "%u-%u", lengthMin, lengthMax);
            utlPrint(handle, "masklength=%s\r\n", range);
        }
    }
}
