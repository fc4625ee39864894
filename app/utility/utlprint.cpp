// Formatted output, least form: the framework formatter writes each print
// into the handle's capture, which tests read and clear.
#include "utlprint.h"

#include <map>
#include <mutex>

#include "utl_format.h"

namespace {

// The size under which the formatter only counts.
constexpr uint32_t COUNT_ONLY_LIMIT = 0xFFFFFFFF;

std::mutex captureLock_f;
std::map<utlPrintHandleT, std::string> captures_f;

}  // namespace

uint32_t utlPrintV(utlPrintHandleT handle, const char *format, va_list arguments)
{
    if (handle >= UTL_PRINT_HANDLE_LIMIT || format == nullptr)
        return 0;
    va_list counting;
    va_copy(counting, arguments);
    const uint32_t length = UtlStringVprintf(nullptr, COUNT_ONLY_LIMIT, format, counting);
    va_end(counting);
    std::string text(length, '\0');
    // The formatter writes a NUL after the text: the string's own terminator holds it.
    const uint32_t written = UtlStringVprintf(text.data(), length, format, arguments);
    text.resize(written);
    const std::lock_guard<std::mutex> hold(captureLock_f);
    captures_f[handle] += text;
    return written;
}

uint32_t utlPrint(utlPrintHandleT handle, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const uint32_t length = utlPrintV(handle, format, arguments);
    va_end(arguments);
    return length;
}

std::string utlPrintCaptureTake(utlPrintHandleT handle)
{
    const std::lock_guard<std::mutex> hold(captureLock_f);
    const auto found = captures_f.find(handle);
    if (found == captures_f.end())
        return {};
    std::string text = std::move(found->second);
    captures_f.erase(found);
    return text;
}
