// The rule for member names of a release package, and their comparison.
#include <cctype>
#include <cstring>
#include <strings.h>

#include "sms_archive_int.h"

bool PkgArchiveMemberNameValid(const char *name)
{
    if (name == nullptr)
        return false;
    const size_t length = strnlen(name, PKG_ARCHIVE_MEMBER_NAME_MAX + 1);
    if (length == 0 || length > PKG_ARCHIVE_MEMBER_NAME_MAX)
        return false;
    for (size_t i = 0; i < length; i++) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '_' && c != '.' && c != '-')
            return false;
    }
    return strstr(name, "..") == nullptr;
}

bool SmsArchiveNameEqual(const char *left, const char *right)
{
    return strcasecmp(left, right) == 0;
}
