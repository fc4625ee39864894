// The script name rule: types "scp" and "cfg" are scripts; a short name of
// another type becomes a general script by taking ".scp".
#include <cstring>

#include "scrint.h"
#include "utlstr.h"

namespace {

constexpr char TYPE_GENERAL[] = "scp";
constexpr char TYPE_CONFIGURATION[] = "cfg";
constexpr char APPEND_GENERAL[] = ".scp";
// Characters that end a device or directory name.
constexpr char PATH_SEPARATORS[] = ":/\\";

// The name's type: the text after the last '.' of its last component, or "".
const char *typeOf_f(const char *name)
{
    const char *last = name;
    for (const char *c = name; *c != '\0'; ++c) {
        if (std::strchr(PATH_SEPARATORS, *c) != nullptr)
            last = c + 1;
    }
    const char *dot = std::strrchr(last, '.');
    return dot != nullptr ? dot + 1 : "";
}

}  // namespace

uint32_t scrScriptNameCheck(char *name, size_t size)
{
    if (name == nullptr || size == 0)
        return 0;
    const size_t length = strnlen(name, size);
    if (length == size)
        return 0;
    const char *type = typeOf_f(name);
    if (utlStringCaseCompare(type, TYPE_GENERAL) == 0 || utlStringCaseCompare(type, TYPE_CONFIGURATION) == 0)
        return 1;
    if (length >= SCR_NAME_APPEND_LIMIT || length + sizeof APPEND_GENERAL > size)
        return 0;
    std::memcpy(name + length, APPEND_GENERAL, sizeof APPEND_GENERAL);
    return 1;
}
