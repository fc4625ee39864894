// Label-and-value lines and two-column counters.
#include "utllayout.h"

#include <array>
#include <cstring>

#include "utlfmt.h"
#include "utllayoutmsg.h"
#include "utlsprint.h"

namespace {

// Columns given above this are the address of a word holding the column.
constexpr uintptr_t columnPointerFrom_f = 0x400;
constexpr uint32_t indentWidth_f = 2;
constexpr uint32_t indentReported_f = PRINT_INDENT_MAX + 1;
// Room a counter keeps for its value beside the label.
constexpr int64_t counterValueRoom_f = 10;
constexpr int64_t labelMargin_f = 5;
constexpr uint32_t counterValueMax_f = 31;
constexpr uint32_t screenWidth_f = 79;
constexpr uint32_t fieldMax_f = 255;

uint32_t columnOf_f(uintptr_t column)
{
    if (column == 0)
        return PRINT_MLINE_COLUMN_DEFAULT;
    if (column > columnPointerFrom_f)
        return *reinterpret_cast<const uint32_t *>(column);
    return static_cast<uint32_t>(column);
}

const printCounterLayoutT &layoutOf_f(const printCounterLayoutT *layout)
{
    return layout != nullptr ? *layout : PRINT_COUNTER_LAYOUT_DEFAULT;
}

// The characters a format produces.
uint32_t measure_f(const char *format, va_list arguments)
{
    const utlFmtSinkT counter{nullptr, nullptr};
    return utlFmtV(&counter, format, arguments);
}

// The spaces that position a column: a new line for column 1, the gap after
// column 1 for column 2.
uint32_t columnStart_f(utlPrintHandleT handle, uint32_t column, const printCounterLayoutT &layout)
{
    if (column == 1)
        return utlPrint(handle, "\r\n%r", ' ', static_cast<int32_t>(layout.left1) - 1);
    return utlPrint(handle, "%r", ' ',
                    static_cast<int32_t>(layout.left2) - static_cast<int32_t>(layout.right1) - 1);
}

int64_t columnWidth_f(uint32_t column, const printCounterLayoutT &layout)
{
    return column == 1 ? static_cast<int64_t>(layout.right1) - layout.left1 + 1
                       : static_cast<int64_t>(layout.right2) - layout.left2 + 1;
}

}  // namespace

uint32_t printMLine(utlPrintHandleT handle, uint32_t indent, uintptr_t column, const char *label,
                    const char *format, va_list arguments)
{
    if (indent > PRINT_INDENT_MAX) {
        utlPrint(handle, PRINT_MLINE_INDENT_BAD, indent, indentReported_f);
        return 0;
    }
    if (label == nullptr)
        label = "";
    const int64_t valueColumn = columnOf_f(column);
    const int64_t maxLabel = (valueColumn - 1) - indentWidth_f * indent - labelMargin_f;
    const int64_t labelLength = static_cast<int64_t>(std::strlen(label));
    if (labelLength > maxLabel) {
        utlPrint(handle, PRINT_MLINE_LABEL_LONG, static_cast<uint32_t>(maxLabel < 0 ? 0 : maxLabel));
        return 0;
    }
    const int64_t dots = (valueColumn - 1) - labelLength - indentWidth_f * indent - 2;
    uint32_t printed = utlPrint(handle, "%s%r%s %r ", PRINT_LINE_END, ' ',
                                static_cast<int32_t>(indentWidth_f * indent), label, '.',
                                static_cast<int32_t>(dots));
    if (format != nullptr)
        printed += utlPrintV(handle, format, arguments);
    return printed;
}

uint32_t printMLineVar(utlPrintHandleT handle, uint32_t indent, uintptr_t column,
                       const char *label, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t printed = printMLine(handle, indent, column, label, format, args);
    va_end(args);
    return printed;
}

uint32_t printMLineLabel(utlPrintHandleT handle, uint32_t indent, const char *format,
                         va_list arguments)
{
    uint32_t printed = utlPrint(handle, "%s%r", PRINT_LINE_END, ' ',
                                static_cast<int32_t>(indentWidth_f * indent));
    if (format != nullptr)
        printed += utlPrintV(handle, format, arguments);
    return printed + utlPrint(handle, ":");
}

uint32_t printMLineLabelVar(utlPrintHandleT handle, uint32_t indent, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t printed = printMLineLabel(handle, indent, format, args);
    va_end(args);
    return printed;
}

uint32_t printCounter(utlPrintHandleT handle, uint32_t column, uint32_t indent,
                      const printCounterLayoutT *layout, const char *label, const char *format,
                      va_list arguments)
{
    const printCounterLayoutT &l = layoutOf_f(layout);
    if (l.left1 < 1) {
        utlPrint(handle, PRINT_COUNTER_LHS_BAD, l.left1);
        return 0;
    }
    if (column != 1 && column != 2) {
        utlPrint(handle, PRINT_COUNTER_COLUMN_BAD, column);
        return 0;
    }
    if (indent > PRINT_INDENT_MAX) {
        utlPrint(handle, PRINT_COUNTER_INDENT_BAD, indent, indentReported_f);
        return 0;
    }
    if (label == nullptr)
        label = "";
    const int64_t width = columnWidth_f(column, l);
    const uint32_t fieldWidth = static_cast<uint32_t>(width > fieldMax_f ? fieldMax_f : width);
    const int64_t maxLabel = int64_t{fieldWidth} - counterValueRoom_f - indentWidth_f * indent - labelMargin_f;
    const int64_t labelLength = static_cast<int64_t>(std::strlen(label));
    if (labelLength > maxLabel) {
        utlPrint(handle, PRINT_COUNTER_LABEL_LONG, label, static_cast<uint32_t>(labelLength),
                 static_cast<uint32_t>(maxLabel < 0 ? 0 : maxLabel));
        return 0;
    }
    std::array<char, counterValueMax_f + 1> value{};
    const uint32_t valueLength =
        format != nullptr ? utlSnprintV(value.data(), value.size(), format, arguments) : 0;

    // Indent, label, a space and dots to the column's end; then a space and
    // the value over the end of it.
    std::array<char, fieldMax_f + 1> field;
    std::memset(field.data(), '.', fieldWidth);
    const uint32_t labelAt = indentWidth_f * indent;
    std::memset(field.data(), ' ', labelAt);
    std::memcpy(field.data() + labelAt, label, static_cast<size_t>(labelLength));
    field[labelAt + labelLength] = ' ';
    const uint32_t tail = valueLength + 1 < fieldWidth ? valueLength + 1 : fieldWidth;
    field[fieldWidth - tail] = ' ';
    std::memcpy(field.data() + fieldWidth - tail + 1, value.data(), tail - 1);

    const uint32_t printed = columnStart_f(handle, column, l);
    return printed + utlPrint(handle, "%W", field.data(), fieldWidth, fieldWidth);
}

uint32_t printCounterVar(utlPrintHandleT handle, uint32_t column, uint32_t indent,
                         const printCounterLayoutT *layout, const char *label,
                         const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t printed = printCounter(handle, column, indent, layout, label, format, args);
    va_end(args);
    return printed;
}

uint32_t printCounterCol1(utlPrintHandleT handle, uint32_t indent,
                          const printCounterLayoutT *layout, const char *label, uint32_t value)
{
    return printCounterVar(handle, 1, indent, layout, label, "%u", value);
}

uint32_t printCounterCol2(utlPrintHandleT handle, uint32_t indent,
                          const printCounterLayoutT *layout, const char *label, uint32_t value)
{
    return printCounterVar(handle, 2, indent, layout, label, "%u", value);
}

uint32_t printCounterLabel(utlPrintHandleT handle, uint32_t column, uint32_t indent,
                           const printCounterLayoutT *layout, const char *format,
                           va_list arguments)
{
    const printCounterLayoutT &l = layoutOf_f(layout);
    if (l.left1 < 1) {
        utlPrint(handle, PRINT_LABEL_LHS_BAD, l.left1);
        return 0;
    }
    if (l.left2 <= l.right1) {
        utlPrint(handle, PRINT_LABEL_OVERLAP, l.right1, l.left2);
        return 0;
    }
    if (l.right2 > screenWidth_f) {
        utlPrint(handle, PRINT_LABEL_TOO_WIDE, l.right2, screenWidth_f);
        return 0;
    }
    if (column != 1 && column != 2) {
        utlPrint(handle, PRINT_LABEL_COLUMN_BAD, column);
        return 0;
    }
    if (indent > PRINT_INDENT_MAX) {
        utlPrint(handle, PRINT_LABEL_INDENT_BAD, indent, indentReported_f);
        return 0;
    }
    const int64_t width = columnWidth_f(column, l);
    va_list measured;
    va_copy(measured, arguments);
    const uint32_t labelLength = format != nullptr ? measure_f(format, measured) : 0;
    va_end(measured);
    const int64_t length = indentWidth_f * indent + labelLength + 1;
    if (length > width) {
        utlPrint(handle, PRINT_LABEL_LONG, column, static_cast<uint32_t>(length),
                 static_cast<uint32_t>(width));
        return 0;
    }
    columnStart_f(handle, column, l);
    utlPrint(handle, "%r", ' ', static_cast<int32_t>(indentWidth_f * indent));
    if (format != nullptr)
        utlPrintV(handle, format, arguments);
    utlPrint(handle, ":%r", ' ', static_cast<int32_t>(column == 1 ? width - length : 0));
    return 1;
}

uint32_t printCounterLabelVar(utlPrintHandleT handle, uint32_t column, uint32_t indent,
                              const printCounterLayoutT *layout, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t result = printCounterLabel(handle, column, indent, layout, format, args);
    va_end(args);
    return result;
}

uint32_t printCounterLabelCol1(utlPrintHandleT handle, uint32_t indent,
                               const printCounterLayoutT *layout, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t result = printCounterLabel(handle, 1, indent, layout, format, args);
    va_end(args);
    return result;
}

uint32_t printCounterLabelCol2(utlPrintHandleT handle, uint32_t indent,
                               const printCounterLayoutT *layout, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const uint32_t result = printCounterLabel(handle, 2, indent, layout, format, args);
    va_end(args);
    return result;
}
