// How the archive layer reaches package files: plain host files through
// minizip's own stdio functions.
#include <filesystem>
#include <system_error>

#include "sms_archive_int.h"

void SmsArchiveFileFunctionsFill(zlib_filefunc64_def *functions)
{
    fill_fopen64_filefunc(functions);
}

bool SmsArchiveFileSizeGet(const char *fileName, uint64_t *size)
{
    std::error_code error;
    const std::filesystem::path path(fileName);
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const auto bytes = std::filesystem::file_size(path, error);
    if (error)
        return false;
    *size = bytes;
    return true;
}
