// Whether one filter takes a record: ALL takes everything; otherwise every
// condition with an operator is tested in a fixed order and the first that
// fails refuses the record. A filter that tests nothing takes nothing.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "logint.h"

namespace {

bool numberPasses_f(uint8_t op, uint32_t value, uint32_t limit)
{
    switch (op) {
    case LOG_FILTER_OP_EQUAL:
        return value == limit;
    case LOG_FILTER_OP_NOT_EQUAL:
        return value != limit;
    case LOG_FILTER_OP_AT_MOST:
        return value <= limit;
    case LOG_FILTER_OP_AT_LEAST:
        return value >= limit;
    default:
        return false;
    }
}

// A packed date as a number that orders by full year, month and day.
uint32_t dateOrder_f(uint16_t date)
{
    return logFullYear(logDateYear(date)) * 10000 + logDateMonth(date) * 100 + logDateDay(date);
}

// Equality compares the packed dates; the order operators full years.
bool datePasses_f(uint8_t op, uint16_t value, uint16_t limit)
{
    if (op == LOG_FILTER_OP_AT_MOST || op == LOG_FILTER_OP_AT_LEAST)
        return numberPasses_f(op, dateOrder_f(value), dateOrder_f(limit));
    return numberPasses_f(op, value, limit);
}

// The text of a fixed field, up to its first NUL or its end.
std::string_view fieldText_f(const char *field, size_t size)
{
    return std::string_view(field, strnlen(field, size));
}

int compareFolded_f(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool containsFolded_f(std::string_view text, std::string_view part)
{
    if (part.size() > text.size())
        return false;
    for (size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (compareFolded_f(text.substr(at, part.size()), part) == 0)
            return true;
    }
    return false;
}

bool textPasses_f(uint8_t op, std::string_view value, std::string_view limit)
{
    switch (op) {
    case LOG_FILTER_OP_EQUAL:
        return compareFolded_f(value, limit) == 0;
    case LOG_FILTER_OP_NOT_EQUAL:
        return compareFolded_f(value, limit) != 0;
    case LOG_FILTER_OP_AT_MOST:
        return compareFolded_f(value, limit) <= 0;
    case LOG_FILTER_OP_AT_LEAST:
        return compareFolded_f(value, limit) >= 0;
    case LOG_FILTER_OP_CONTAINS:
        return containsFolded_f(value, limit);
    default:
        return false;
    }
}

}  // namespace

uint32_t logFilterMatch(const logRecordT *record, const logFilterT *filter)
{
    if (record == nullptr || filter == nullptr)
        return 0;
    if (filter->all != 0)
        return 1;
    const logRecordT &r = *record;
    const logFilterT &f = *filter;
    bool tested = false;
    // A condition without operator is left out; the others are judged only
    // when reached, so a failing one spares the texts after it.
    const auto passes = [&tested](uint8_t op, const auto &judge) {
        if (op == LOG_FILTER_OP_NONE)
            return true;
        tested = true;
        return judge();
    };
    const uint8_t originOperator = f.origin != 0 ? LOG_FILTER_OP_EQUAL : LOG_FILTER_OP_NONE;
    const bool taken =
        passes(f.typeOperator, [&] { return numberPasses_f(f.typeOperator, r.type, f.type); }) &&
        passes(f.subtypeOperator, [&] { return numberPasses_f(f.subtypeOperator, r.subtype, f.subtype); }) &&
        passes(f.severityOperator,
               [&] { return numberPasses_f(f.severityOperator, r.severity & LOG_SEVERITY_MASK, f.severity); }) &&
        passes(f.moduleOperator, [&] { return numberPasses_f(f.moduleOperator, r.module, f.module); }) &&
        passes(f.dateOperator, [&] { return datePasses_f(f.dateOperator, r.date, f.date); }) &&
        passes(f.timeOperator, [&] { return numberPasses_f(f.timeOperator, r.timeOfDay, f.time); }) &&
        passes(f.sourceFileOperator,
               [&] {
                   return textPasses_f(f.sourceFileOperator, fieldText_f(r.sourceFile, sizeof r.sourceFile),
                                       fieldText_f(f.sourceFile, sizeof f.sourceFile));
               }) &&
        passes(f.lineOperator, [&] { return numberPasses_f(f.lineOperator, r.line, f.line); }) &&
        passes(f.referenceOperator,
               [&] {
                   return textPasses_f(f.referenceOperator, fieldText_f(r.reference, sizeof r.reference),
                                       fieldText_f(f.reference, sizeof f.reference));
               }) &&
        passes(f.deviceOperator, [&] { return numberPasses_f(f.deviceOperator, r.device, f.device); }) &&
        passes(originOperator, [&] { return (r.origin & f.mask) == (f.origin & f.mask); }) &&
        passes(f.textOperator, [&] {
            return textPasses_f(f.textOperator, fieldText_f(r.text, sizeof r.text),
                                fieldText_f(f.text, sizeof f.text));
        });
    return taken && tested ? 1 : 0;
}
