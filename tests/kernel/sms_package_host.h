// Release packages on a host directory standing in for the default device:
// zip files written with minizip, and the archive layer reading them as
// host files (a relative name is a file of the directory).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <zip.h>

#include "sms_archive_int.h"

namespace smsHostPackages {

namespace fs = std::filesystem;

inline fs::path device;

struct TestMember {
    std::string name;
    std::string data;
    bool crcDamaged = false;
};

inline constexpr char GOOD_COMMENT[] = "Base 1.2.3-B45\n16/12/2025 18:28:00";

// Writes a zip; a member with a damaged checksum is stored raw with a wrong CRC.
inline bool ZipWrite(const fs::path &path, const std::vector<TestMember> &members, const char *comment)
{
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr)
        return false;
    bool written = true;
    for (const TestMember &member : members) {
        zip_fileinfo info = {};
        info.tmz_date = {5, 4, 3, 9, 11, 2025};  // 09/12/2025 03:04:05
        const auto size = static_cast<unsigned>(member.data.size());
        if (member.crcDamaged) {
            written &= zipOpenNewFileInZip2(archive, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0,
                                            1) == ZIP_OK;
            written &= zipWriteInFileInZip(archive, member.data.data(), size) == ZIP_OK;
            constexpr uLong WRONG_CRC = 0x12345678;  // not the checksum of any test member
            written &= zipCloseFileInZipRaw(archive, size, WRONG_CRC) == ZIP_OK;
            continue;
        }
        written &= zipOpenNewFileInZip(archive, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
        written &= zipWriteInFileInZip(archive, member.data.data(), size) == ZIP_OK;
        written &= zipCloseFileInZip(archive) == ZIP_OK;
    }
    written &= zipClose(archive, comment) == ZIP_OK;
    return written;
}

inline fs::path PathOf(const char *name)
{
    const fs::path path(name);
    return path.is_absolute() ? path : device / path;
}

inline voidpf Open(voidpf opaque, const void *name, int mode)
{
    zlib_filefunc64_def host;
    fill_fopen64_filefunc(&host);
    const std::string path = PathOf(static_cast<const char *>(name)).string();
    return host.zopen64_file(opaque, path.c_str(), mode);
}

inline void FunctionsFill(zlib_filefunc64_def *functions)
{
    fill_fopen64_filefunc(functions);
    functions->zopen64_file = Open;
}

inline bool SizeGet(const char *name, uint64_t *size)
{
    std::error_code error;
    const fs::path path = PathOf(name);
    if (!fs::is_regular_file(path, error))
        return false;
    *size = fs::file_size(path, error);
    return !error;
}

inline const smsArchiveFileOpsT archiveOps = {FunctionsFill, SizeGet};

}  // namespace smsHostPackages
