// The names under which the system's threads and thread states are known,
// and the texts the process partition display shows for them.
#include <cstring>

#include "shell_cmd_system_exception_int.h"

namespace {

struct namePairT {
    const char *known;
    const char *shown;
};

// A thread's name as the operating system keeps it: at least its first 14
// characters. A known name of that length is a cut one and stands for every
// longer form that begins with it.
constexpr size_t CUT_NAME_LENGTH = 14;

constexpr namePairT threadNames_f[] = {
    {"CLI_Shell", "CLI_Shell"},
    {"Encryption_Ser", "Encryption_Service"},
    {"Environment_Mo", "Environment_Monitoring"},
    {"Event_Service", "Event_Service"},
    {"File_System_Se", "File_System_Service"},
    {"GUI_Agent", "GUI_Agent"},
    {"I2C_Driver", "I2C_Driver"},
    {"LED_Control_Se", "LED_Control_Service"},
    {"LoaderTask", "Software_Installer"},
    {"Main", "Main"},
    {"OSPF_Applicati", "OSPF_Application"},
    {"PCI_Driver", "PCI_Driver"},
    {"Register_Drive", "Register_Driver"},
    {"ResourceManage", "OS_Resource_Manager"},
    {"Software_Manag", "Software_Manager"},
    {"SystemErrorHan", "System_Error_Handler"},
    {"Time_Service", "Time_Service"},
    {"Unit_Discovery", "Unit_Discovery_Service"},
    {"Unit_Informati", "Unit_Information_Service"},
};

constexpr namePairT statusNames_f[] = {
    {"pending", "-"},
};

bool threadNameMatches_f(const char *known, const char *name)
{
    const size_t length = std::strlen(known);
    return length == CUT_NAME_LENGTH ? std::strncmp(known, name, length) == 0
                                     : std::strcmp(known, name) == 0;
}

}  // namespace

const char *sysThreadNameFull(const char *name)
{
    for (const namePairT &pair : threadNames_f) {
        if (threadNameMatches_f(pair.known, name))
            return pair.shown;
    }
    return name;
}

const char *sysThreadStatusText(const char *status)
{
    for (const namePairT &pair : statusNames_f) {
        if (std::strcmp(pair.known, status) == 0)
            return pair.shown;
    }
    return status;
}
