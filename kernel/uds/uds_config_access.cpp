// What the configurations reach the board and the console through: the
// console's diagnostic text (through the event service), and the logical registers of the
// register driver by name (the driver's client is bound at the first use:
// the reset of the main board's switch chips comes before anyone else
// needs it), once the driver has taken the registers just recorded.
#include <algorithm>
#include <cstdarg>
#include <vector>

#include "char_session.h"
#include "os.h"
#include "register_interface.h"
#include "uds_server_int.h"
#include "uis_interface.h"

namespace {

constexpr uint32_t loadPollMicroseconds_f = 10000;
constexpr uint32_t loadPolls_f = 1000;  // 10 s

// TRUE when every component of the class that the board placed is loaded
// by the service that reads it.
BOOL classLoaded_f(uint32_t boardId, uint32_t componentClass)
{
    std::vector<uint32_t> instances;
    UdsBoardInstancesGet(boardId, componentClass, &instances);
    return std::all_of(instances.begin(), instances.end(),
                       [componentClass](uint32_t instance) {
                           return UisComptValueIs(componentClass, instance, UIS_STATE_LOADED) !=
                                  FALSE;
                       })
               ? TRUE
               : FALSE;
}

}  // namespace

void UdsPrint(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CharSessionVprintf(CHAR_SESSION_DEFAULT_NUMBER, format, arguments);
    va_end(arguments);
}

BOOL UdsRegisterFind(const char *name, uint32_t *index)
{
    *index = UDS_NONE;
    return UisComptIndexByName(UDS_CLASS_LOGICAL_REGISTER, name, index) == UIS_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL UdsRegistersLoadedWait(uint32_t boardId)
{
    for (uint32_t poll = 0; poll < loadPolls_f; ++poll) {
        if (classLoaded_f(boardId, UDS_CLASS_PHYSICAL_REGISTER) &&
            classLoaded_f(boardId, UDS_CLASS_LOGICAL_REGISTER))
            return TRUE;
        OsSleepMicroseconds(loadPollMicroseconds_f);
    }
    return FALSE;
}

BOOL UdsRegisterWrite(uint32_t index, uint32_t value)
{
    return index != UDS_NONE && RegisterDriverInitialise() == REGISTER_STATUS_SUCCESS &&
                   RegisterIfaceWrite(index, 0, value) == REGISTER_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL UdsRegisterRead(uint32_t index, uint32_t *value)
{
    return index != UDS_NONE && RegisterDriverInitialise() == REGISTER_STATUS_SUCCESS &&
                   RegisterIfaceRead(index, 0, value) == REGISTER_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}
