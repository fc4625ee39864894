// The prefix lists' own tracing: error, information and filtered trace lines
// to the session that last enabled them, and the two counters.
#include <cstdarg>
#include <cstring>

#include "ipgpreflint.h"
#include "utlprint.h"
#include "utlsprint.h"

ipgPreflTraceStateT ipgPreflTrace_g{};
ipgPreflCountersT ipgPreflCounters_g{};

namespace {

// The most conversions a trace or information text may carry.
constexpr uint32_t ARGS_MAX_f = 3;
constexpr uint32_t TEXT_MAX_f = 512;
constexpr const char *BOLD_f = "\x1b[0;1m";
constexpr const char *PLAIN_f = "\x1b[0m";

uint32_t conversions_f(const char *format)
{
    uint32_t count = 0;
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        ++count;
    }
    return count;
}

bool caseEqual_f(const char *a, const char *b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
        const char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
        if (x != y)
            return false;
    }
    return *a == *b;
}

// The filter lets a trace line through when it occurs in the text or the
// operation's name, names the source file, or is "all" in any case.
bool filterPasses_f(const char *file, const char *op, const char *text)
{
    const char *filter = ipgPreflTrace_g.filter;
    if (filter[0] == '\0')
        return false;
    if (caseEqual_f(filter, "all"))
        return true;
    return std::strstr(text, filter) != nullptr || std::strstr(op, filter) != nullptr ||
           std::strcmp(file, filter) == 0;
}

void errorLine_f(const char *op, const char *text)
{
    utlPrint(ipgPreflTrace_g.handle, "\r\n%sPREFL ERROR:%s %s: %s", BOLD_f, PLAIN_f, op, text);
}

// Formats a text of at most three conversions; false (after the error line
// naming the format) for more.
bool textFormat_f(char *text, const char *kind, const char *op, const char *format, va_list arguments)
{
    const uint32_t count = conversions_f(format);
    if (count > ARGS_MAX_f) {
        char note[TEXT_MAX_f];
        utlSprint(note, "%s expects %u args in function %s", kind, count, op);
        ++ipgPreflCounters_g.debugErrors;
        errorLine_f(format, note);
        return false;
    }
    utlSprintV(text, format, arguments);
    return true;
}

}  // namespace

void ipgPreflTraceInit()
{
    ipgPreflTrace_g = ipgPreflTraceStateT{};
    ipgPreflTrace_g.handle = UTL_PRINT_HANDLE_CONSOLE;
    ipgPreflCounters_g = ipgPreflCountersT{};
}

void ipgPreflError(const char *op, const char *format, ...)
{
    ++ipgPreflCounters_g.debugErrors;
    if (ipgPreflTrace_g.mode == 0)
        return;
    char text[TEXT_MAX_f];
    va_list arguments;
    va_start(arguments, format);
    utlSprintV(text, format, arguments);
    va_end(arguments);
    errorLine_f(op, text);
}

void ipgPreflInfo(const char *op, const char *format, ...)
{
    if ((ipgPreflTrace_g.mode & IPG_PREFL_MODE_INFO) == 0)
        return;
    char text[TEXT_MAX_f];
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = textFormat_f(text, "INFO", op, format, arguments);
    va_end(arguments);
    if (formatted)
        utlPrint(ipgPreflTrace_g.handle, "\r\nPREFL INFO: %s: %s", op, text);
}

void ipgPreflTrace(const char *file, const char *op, const char *format, ...)
{
    if ((ipgPreflTrace_g.mode & IPG_PREFL_MODE_TRACE) == 0)
        return;
    char text[TEXT_MAX_f];
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = textFormat_f(text, "TRACE", op, format, arguments);
    va_end(arguments);
    if (formatted && filterPasses_f(file, op, text))
        utlPrint(ipgPreflTrace_g.handle, "\r\nPREFL TRACE: %s: %s", op, text);
}
