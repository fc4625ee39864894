// The install events: what the install commands selected and installed,
// kept as event bytes for the host-resources MIB, their texts, and the
// mark the MIB leaves on an event it has reported.
#include <array>
#include <cstdio>

#include "shell_cmd_install.h"

namespace {

constexpr const char *EVENT_KIND_NAMES[] = {"None", "Temporary", "Preferred", "Fallback"};
constexpr const char *FILE_KIND_NAMES[] = {"patch", "DMP", "basepackage", "GUI"};
constexpr char INSTALLED_TEXT[] = "%s %s %s installed";
constexpr char SELECTED_TEXT[] = "%s%s %s selected";
constexpr char SUCCESSFULLY[] = "successfully";
constexpr char NOT_SUCCESSFULLY[] = "not";
constexpr char NOT_SELECTED[] = "No ";

std::array<uint8_t, INSTALL_EVENT_MAX> events_f{};
uint32_t count_f = 0;

bool has_f(uint8_t event, uint8_t bits) { return (event & bits) != 0; }

}  // namespace

uint8_t installEventMake(uint32_t install, uint8_t fileKind, bool success, bool installed)
{
    uint8_t event = static_cast<uint8_t>(install & INSTALL_EVENT_KIND_MASK);
    event |= static_cast<uint8_t>(fileKind << INSTALL_EVENT_FILE_SHIFT & INSTALL_EVENT_FILE_MASK);
    if (success)
        event |= INSTALL_EVENT_SUCCESS;
    if (installed)
        event |= INSTALL_EVENT_INSTALLED;
    return event;
}

bool installEventAdd(uint8_t event)
{
    if (count_f == INSTALL_EVENT_MAX)
        return false;
    events_f[count_f++] = event;
    return true;
}

uint32_t installEventCount() { return count_f; }

uint8_t installEventGet(uint32_t index) { return index < count_f ? events_f[index] : 0; }

void installEventsClear()
{
    events_f.fill(0);
    count_f = 0;
}

size_t installEventText(char *buffer, size_t size, uint8_t event)
{
    if (buffer == nullptr || size == 0)
        return 0;
    const char *kind = EVENT_KIND_NAMES[event & INSTALL_EVENT_KIND_MASK];
    const char *file = FILE_KIND_NAMES[(event & INSTALL_EVENT_FILE_MASK) >> INSTALL_EVENT_FILE_SHIFT];
    const bool success = has_f(event, INSTALL_EVENT_SUCCESS);
    const int written =
        has_f(event, INSTALL_EVENT_INSTALLED)
            ? std::snprintf(buffer, size, INSTALLED_TEXT, kind, file, success ? SUCCESSFULLY : NOT_SUCCESSFULLY)
            : std::snprintf(buffer, size, SELECTED_TEXT, success ? "" : NOT_SELECTED, kind, file);
    if (written < 0)
        return 0;
    return static_cast<size_t>(written) < size ? static_cast<size_t>(written) : size - 1;
}

void installEventMark(uint32_t index)
{
    if (index >= count_f)
        return;
    uint8_t &event = events_f[index];
    if (has_f(event, INSTALL_EVENT_REPORTED))
        return;
    event |= INSTALL_EVENT_REPORTED;
    if (!has_f(event, INSTALL_EVENT_INSTALLED)) {
        event &= static_cast<uint8_t>(~INSTALL_EVENT_SUCCESS);
    } else if (has_f(event, INSTALL_EVENT_FILE_LOW)) {
        event &= static_cast<uint8_t>(~INSTALL_EVENT_FILE_LOW);
        event |= INSTALL_EVENT_SUCCESS;
    }
}
