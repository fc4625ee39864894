// The dispatch of a finished record to the output definitions, in
// ascending number: each enabled definition whose filters take the record
// counts it and hands it to its destination.
#include "logint.h"

namespace {

// Walks the filters in order: a matching IGNORE vetoes the record, and at
// least one matching PROCESS is needed. No filters, no record.
bool filtersTake_f(const logOutputDefT *definition, const logRecordT *record)
{
    bool processed = false;
    for (const logFilterT *filter = definition->filters; filter != nullptr; filter = filter->next) {
        if (logFilterMatch(record, filter) == 0)
            continue;
        if (filter->action == LOG_FILTER_IGNORE)
            return false;
        processed = true;
    }
    return processed;
}

// DISABLE LOG OUTPUT stops the user definitions only; the standing logs
// keep recording. A SECURE record goes to secure definitions only.
bool definitionOffered_f(uint32_t number, const logOutputDefT *definition, const logRecordT *record)
{
    if (definition == nullptr || definition->enabled == 0)
        return false;
    if (logGlobal_g.outputEnabled == 0 && number <= LOG_OUTPUT_USER_LAST)
        return false;
    return (record->severity & LOG_FLAG_SECURE) == 0 || definition->secure != 0;
}

// A filter on the text cannot judge a record whose text is not made yet.
bool filtersTestText_f(const logOutputDefT *definition)
{
    for (const logFilterT *filter = definition->filters; filter != nullptr; filter = filter->next) {
        if (filter->all == 0 && filter->textOperator != LOG_FILTER_OP_NONE)
            return true;
    }
    return false;
}

}  // namespace

bool logRecordWanted(const logRecordT *record)
{
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        const logOutputDefT *definition = logOutputGet(number);
        if (definitionOffered_f(number, definition, record) &&
            (filtersTestText_f(definition) || filtersTake_f(definition, record)))
            return true;
    }
    return false;
}

void logRecordDispatch(const logRecordT *record)
{
    if (record == nullptr)
        return;
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        logOutputDefT *definition = logOutputGet(number);
        if (!definitionOffered_f(number, definition, record) || !filtersTake_f(definition, record))
            continue;
        ++logOutputState_g.processed[number];
        if (definition->type < LOG_DEST_TYPES)
            logOutputKinds_g[definition->type].deliver(number, definition, record);
    }
}
