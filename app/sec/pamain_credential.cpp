// The default of the global supplicant user name and password: a setting,
// so that a unit need not carry the built-in text.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "paint.h"

namespace {

constexpr const char *VARIABLE_f = "QUILLON_PA_CREDENTIAL";
constexpr const char *BUILT_IN_f = "gyreMoltWispHusk";

bool valid_f(const char *value)
{
    if (value == nullptr)
        return false;
    const size_t length = std::strlen(value);
    if (length == 0 || length > PA_PASSWORD_MAX)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::isalnum(static_cast<unsigned char>(value[i])) == 0)
            return false;
    return true;
}

}  // namespace

const char *paSuppCredentialDefaultGet()
{
    const char *configured = std::getenv(VARIABLE_f);
    return valid_f(configured) ? configured : BUILT_IN_f;
}
