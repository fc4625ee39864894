// Settings the layer takes from the environment, read once: a setting's
// variable is looked up again only when the environment has changed since
// the calling thread last looked. Internal to the platform layer.
#pragma once

#include <cstddef>

// One setting as the calling thread last saw it. Zero-initialised but for
// the name; keep one per thread (thread_local), so that no lock is needed.
struct osSettingT {
    const char *name;
    bool known = false;           // looked up at least once
    char **environment = nullptr; // the environment array seen then
    size_t index = 0;             // where the variable was, or the array's length
    const char *entry = nullptr;  // environment[index] then ("NAME=value"), or the last entry
    const char *value = nullptr;  // the value, or nullptr when unset
};

// The setting's value (as getenv gives it), or nullptr when unset. The
// environment is scanned only when it has changed since the last call with
// this record: an entry replaced, removed or added.
const char *OsSettingGet(osSettingT *setting);
