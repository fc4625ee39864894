// The unit id: taken from QUILLON_UNIT_ID, read again whenever the
// environment has changed, so a test process can run several units one
// after another.
#include "os_unit_id.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "os.h"
#include "os_setting.h"

namespace {

constexpr const char *OS_UNIT_ID_VARIABLE = "QUILLON_UNIT_ID";
constexpr const char *OS_UNIT_NAME_PREFIX = "quillon";

bool IsUnitIdCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-';
}

const char *UnitIdChecked(const char *value)
{
    if (value == nullptr) {
        return "";
    }
    size_t length = ::strnlen(value, OS_UNIT_ID_MAX + 1);
    if (length > OS_UNIT_ID_MAX) {
        return "";
    }
    for (size_t i = 0; i < length; ++i) {
        if (!IsUnitIdCharacter(value[i])) {
            return "";
        }
    }
    return value;
}

}  // namespace

const char *OsUnitIdGet()
{
    // The value is checked again only when the variable has changed.
    thread_local osSettingT unit_t{OS_UNIT_ID_VARIABLE};
    thread_local const char *checkedValue_t = nullptr;
    thread_local const char *unitId_t = "";
    const char *value = OsSettingGet(&unit_t);
    if (value != checkedValue_t) {
        checkedValue_t = value;
        unitId_t = UnitIdChecked(value);
    }
    return unitId_t;
}

osErrorT OsUnitAddressMake(const char *unitId, const char *what, sockaddr_un *address,
                           socklen_t *length)
{
    if (unitId == nullptr || unitId[0] == '\0') {
        return UnitIdMissing;
    }
    if (what == nullptr || address == nullptr || length == nullptr) {
        return IllegalParameter;
    }
    *address = {};
    address->sun_family = AF_UNIX;
    // An abstract name starts with a NUL byte and is not NUL-terminated.
    char *name = address->sun_path + 1;
    size_t room = sizeof address->sun_path - 1;
    int written = std::snprintf(name, room, "%s.%s.%s", OS_UNIT_NAME_PREFIX, unitId, what);
    if (written < 0 || static_cast<size_t>(written) >= room) {
        return NameTooLong;
    }
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + written);
    return Success;
}
