// Configuration command lines wrapped at 128 characters, configuration
// headers, line breaks, word wrap and hex dumps.
#include <array>
#include <cstring>

#include "utlfmt.h"
#include "utllayout.h"
#include "utllayoutmsg.h"
#include "utlsprint.h"

namespace {

// Room for an item: what could fit a line, and a little over to report it.
constexpr uint32_t itemSize_f = PRINT_CONFIG_BUFFER_SIZE;
constexpr uint32_t lineEndLength_f = 2;
constexpr uint32_t wrapWidth_f = 80;
constexpr uint32_t hexBytesPerLine_f = 16;

// Prints the line with its end and restarts it at the start string.
void configLinePrint_f(printConfigCmdT *record)
{
    std::memcpy(record->line + record->length, PRINT_LINE_END, lineEndLength_f);
    utlPrint(record->handle, "%W", record->line, record->length + lineEndLength_f,
             record->length + lineEndLength_f);
    record->length = record->startLength;
}

bool breaksAfter_f(char c, uint32_t flags)
{
    return ((flags & UTL_WRAP_COMMA) != 0 && c == ',') || ((flags & UTL_WRAP_POINT) != 0 && c == '.') ||
           ((flags & UTL_WRAP_EXCLAMATION) != 0 && c == '!') ||
           ((flags & UTL_WRAP_COLON) != 0 && c == ':') || ((flags & UTL_WRAP_SEMICOLON) != 0 && c == ';');
}

}  // namespace

uint32_t printConfigCmdInit(printConfigCmdT *record, utlPrintHandleT handle, const char *format,
                            ...)
{
    std::memset(record, 0, sizeof *record);
    record->handle = handle;
    va_list args;
    va_start(args, format);
    va_list measured;
    va_copy(measured, args);
    const utlFmtSinkT counter{nullptr, nullptr};
    const uint32_t startLength = format != nullptr ? utlFmtV(&counter, format, measured) : 0;
    va_end(measured);
    // The line keeps room for the space after the start and the line end.
    uint32_t stored = 0;
    if (format != nullptr)
        stored = utlSnprintV(record->line, PRINT_CONFIG_BUFFER_SIZE - 1 - lineEndLength_f, format, args);
    va_end(args);
    const bool tooLong = startLength > PRINT_CONFIG_START_MAX;
    if (tooLong) {
        utlPrint(handle, PRINT_CONFIG_START_LONG_1);
        utlPrint(handle, PRINT_CONFIG_START_LONG_2, PRINT_CONFIG_START_MAX);
        utlPrint(handle, PRINT_CONFIG_START_LONG_3, record->line);
    }
    record->line[stored] = ' ';
    record->startLength = stored + 1;
    record->length = record->startLength;
    return tooLong ? 0 : 1;
}

uint32_t printConfigCmd(printConfigCmdT *record, const char *format, ...)
{
    if (format == nullptr) {
        if (record->length <= record->startLength)
            return 0;
        configLinePrint_f(record);
        return 1;
    }
    std::array<char, itemSize_f> item;
    va_list args;
    va_start(args, format);
    va_list measured;
    va_copy(measured, args);
    const utlFmtSinkT counter{nullptr, nullptr};
    const uint32_t itemLength = utlFmtV(&counter, format, measured);
    va_end(measured);
    utlSnprintV(item.data(), item.size(), format, args);
    va_end(args);
    if (record->startLength + itemLength > PRINT_CONFIG_LINE_MAX) {
        utlPrint(record->handle, PRINT_CONFIG_ITEM_LONG_1);
        utlPrint(record->handle, PRINT_CONFIG_ITEM_LONG_2,
                 PRINT_CONFIG_LINE_MAX - record->startLength - 1);
        utlPrint(record->handle, PRINT_CONFIG_ITEM_LONG_3, item.data());
        return 0;
    }
    uint32_t printed = 0;
    if (record->length + itemLength > PRINT_CONFIG_LINE_MAX) {
        configLinePrint_f(record);
        printed = 1;
    }
    std::memcpy(record->line + record->length, item.data(), itemLength);
    record->length += itemLength;
    if (record->length < PRINT_CONFIG_LINE_MAX)
        record->line[record->length++] = ' ';
    return printed;
}

uint32_t printConfigHeader(utlPrintHandleT handle, const char *title)
{
    return utlPrint(handle, PRINT_CONFIG_HEADER, title);
}

uint32_t printConfigHeaderModule(utlPrintHandleT handle, uint32_t moduleId)
{
    return utlPrint(handle, PRINT_CONFIG_HEADER_MODULE, moduleId);
}

uint32_t printNewLines(utlPrintHandleT handle, uint32_t count)
{
    uint32_t printed = 0;
    for (uint32_t i = 0; i < count; ++i)
        printed += utlPrint(handle, PRINT_LINE_END);
    return printed;
}

uint32_t utlPrintWordWrap(utlPrintHandleT handle, const char *text, uint32_t indent,
                          uint32_t breakFlags)
{
    if (text == nullptr)
        return 0;
    const uint32_t width = indent < wrapWidth_f ? wrapWidth_f - indent : 1;
    const auto newLine = [&]() { return utlPrint(handle, "\r\n%r", ' ', static_cast<int32_t>(indent)); };
    uint32_t printed = 0;
    uint32_t position = 0;  // characters on the current line after the indent
    while (*text != '\0') {
        uint32_t length = 0;
        while (text[length] != '\0' && text[length] != ' ') {
            ++length;
            if (breaksAfter_f(text[length - 1], breakFlags))
                break;
        }
        const bool spaceAfter = text[length] == ' ';
        if (position != 0 && length > width - position) {
            printed += newLine();
            position = 0;
        }
        for (uint32_t i = 0; i < length; ++i) {
            if (position == width) {
                printed += newLine();
                position = 0;
            }
            printed += utlPrint(handle, "%c", text[i]);
            ++position;
        }
        if (spaceAfter && position < width) {
            printed += utlPrint(handle, " ");
            ++position;
        }
        text += length + (spaceAfter ? 1 : 0);
    }
    return printed + utlPrint(handle, PRINT_LINE_END);
}

uint32_t utlPrintHexDump(utlPrintHandleT handle, const switchPktT *chain, uint32_t flags)
{
    uint32_t printed = 0;
    uint32_t offset = 0;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer) {
        if (buffer->data == nullptr)
            continue;
        for (uint32_t i = 0; i < buffer->length; ++i, ++offset) {
            if (offset % hexBytesPerLine_f == 0) {
                printed += utlPrint(handle, PRINT_LINE_END);
                if ((flags & UTL_HEX_DUMP_OFFSETS) != 0)
                    printed += utlPrint(handle, "%x ", offset, 4);
            }
            printed += utlPrint(handle, " %x", buffer->data[i], 2);
        }
    }
    return printed + utlPrint(handle, PRINT_LINE_END);
}
