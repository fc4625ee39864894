// Settings read once. The environment changes only through setenv,
// unsetenv, putenv and clearenv: a change of the setting's own entry
// replaces the entry's string or moves the entries after a removed one,
// and a new variable is added after the last entry (or in a new array).
// Either shows in the array pointer, the entry at the remembered place or
// the end of the array, so those three looks tell whether the value seen
// last still holds.
#include "os_setting.h"

#include <cstring>
#include <unistd.h>

namespace {

bool StillHolds(const osSettingT &setting)
{
    char **environment = environ;
    if (!setting.known || environment != setting.environment) {
        return false;
    }
    if (environment == nullptr) {
        return true;
    }
    if (setting.value != nullptr) {
        return environment[setting.index] == setting.entry;
    }
    // Unset: nothing added after the last entry, and the last entry the same.
    return environment[setting.index] == nullptr &&
           (setting.index == 0 || environment[setting.index - 1] == setting.entry);
}

void Scan(osSettingT *setting)
{
    char **environment = environ;
    const size_t length = std::strlen(setting->name);
    setting->known = true;
    setting->environment = environment;
    setting->value = nullptr;
    setting->entry = nullptr;
    setting->index = 0;
    if (environment == nullptr) {
        return;
    }
    size_t index = 0;
    for (; environment[index] != nullptr; ++index) {
        const char *entry = environment[index];
        if (std::strncmp(entry, setting->name, length) == 0 && entry[length] == '=') {
            setting->index = index;
            setting->entry = entry;
            setting->value = entry + length + 1;
            return;
        }
    }
    setting->index = index;
    setting->entry = index == 0 ? nullptr : environment[index - 1];
}

}  // namespace

const char *OsSettingGet(osSettingT *setting)
{
    if (!StillHolds(*setting)) {
        Scan(setting);
    }
    return setting->value;
}
