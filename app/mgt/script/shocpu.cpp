// SHOW CPU: the processor load as the software manager measures it, each
// percentage aligned by a run of dots so that every value starts in
// column 38.
#include <array>

#include "cmd.h"
#include "scrint.h"
#include "sho.h"
#include "shim_rtc.h"
#include "utlmsg.h"

namespace {

constexpr char TEXT_CPU[] = "CPU";

constexpr char RULE = '-';
constexpr uint32_t RULE_WIDTH = 40;
constexpr char DOT = '.';
constexpr char TEXT_HEADING[] = "\r\nCPU Utilisation ( as a percentage )\r\n%r\r\n";
constexpr char TEXT_RULE[] = "%r\r\n";

// One line of the display: its text and the dots that put its value in
// column 38.
struct lineT {
    const char *format;
    uint32_t dots;
};
constexpr std::array<lineT, 6> lines_f = {{
    {"Maximum since switch restarted %r %u\r\n", 5},
    {"Maximum over last 5 minutes %r %u\r\n", 8},
    {"Average since switch restarted %r %u\r\n", 5},
    {"Average over last 5 minutes %r %u\r\n", 8},
    {"Average over last minute %r %u\r\n", 11},
    {"Average over last 10 seconds %r %u\r\n", 7},
}};

shoCpuQueryT query_f = SmsCpuUtilisationGet;

uint32_t valueOf_f(const smsCpuUtilisationT *utilisation, size_t line)
{
    const std::array<uint32_t, lines_f.size()> values = {
        utilisation->maximumSinceStart, utilisation->maximumLast5Minutes, utilisation->averageSinceStart,
        utilisation->averageLast5Minutes, utilisation->averageLastMinute, utilisation->averageLast10Seconds,
    };
    return values[line];
}

}  // namespace

void shoCpuQuerySet(shoCpuQueryT query)
{
    query_f = query != nullptr ? query : SmsCpuUtilisationGet;
}

void shoCpuPrint(utlPrintHandleT handle, const smsCpuUtilisationT *utilisation)
{
    if (utilisation == nullptr) {
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, SHO_MODULE_SYSTEM, SYS_MSG_NO_DATA), TEXT_CPU);
        return;
    }
    utlPrint(handle, TEXT_HEADING, RULE, RULE_WIDTH);
    for (size_t line = 0; line < lines_f.size(); ++line)
        utlPrint(handle, lines_f[line].format, DOT, lines_f[line].dots, valueOf_f(utilisation, line));
    utlPrint(handle, TEXT_RULE, RULE, RULE_WIDTH);
}

void shoCpuShow(utlPrintHandleT handle)
{
    smsCpuUtilisationT utilisation{};
    const bool available = query_f(&utilisation) != FALSE;
    shoCpuPrint(handle, available ? &utilisation : nullptr);
}

int32_t shoCpuShowHandler(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    shoCpuShow(context->handle);
    return 1;
}
