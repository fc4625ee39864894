// The configuration lines of the core dump and exception-log settings, as
// SET SYSTEM COREDUMP and SET SYSTEM EXCEPTIONLOG take them back. The thread
// monitor starts every run with its own core dump defaults, so both core
// dump settings are written whatever their values. Flash, which always
// holds the log, is never listed.
#include <cstring>

#include "shell_cmd_system.h"
#include "shell_cmd_system_int.h"
#include "tms_api.h"
#include "utlprint.h"

namespace {

// The keywords of the settings' values, by value (none for 0 or unknown).
constexpr const char *SECTIONS_WORDS[] = {nullptr, "stackreg", "range"};
constexpr const char *THREAD_WORDS[] = {nullptr, "exception", "all"};

template <size_t COUNT>
const char *wordOf_f(const char *const (&words)[COUNT], uint32_t value)
{
    return value < COUNT ? words[value] : nullptr;
}

struct locationWordT {
    uint32_t bit;
    const char *word;
};

constexpr locationWordT locationWords_f[] = {
    {SYS_LOG_LOCATION_NVS, "nvs"},
    {SYS_LOG_LOCATION_CARD, "card"},
    {SYS_LOG_LOCATION_CARD2, "card2"},
};

// "nvs,card,card2" and a NUL.
constexpr uint32_t LOCATION_LIST_SIZE = 16;

}  // namespace

void sysCoreConfigWrite(uint16_t handle)
{
    uint32_t sections = 0;
    uint32_t thread = 0;
    if (TmsCoreDumpConfigGet(&sections, &thread) == TMS_STATUS_SUCCESS) {
        if (const char *word = wordOf_f(SECTIONS_WORDS, sections))
            utlPrint(handle, "set system core section=%s\r\n", word);
        if (const char *word = wordOf_f(THREAD_WORDS, thread))
            utlPrint(handle, "set system core thread=%s\r\n", word);
    }
    uint32_t mask = 0;
    if (TmsExceptionLogLocationGet(&mask) != TMS_STATUS_SUCCESS)
        return;
    char list[LOCATION_LIST_SIZE] = "";
    for (const locationWordT &location : locationWords_f) {
        if ((mask & location.bit) == 0)
            continue;
        if (list[0] != '\0')
            std::strcat(list, ",");
        std::strcat(list, location.word);
    }
    static_assert(sizeof "nvs,card,card2" <= LOCATION_LIST_SIZE);
    if (list[0] != '\0')
        utlPrint(handle, "set system exceptionlog location=%s\r\n", list);
}
