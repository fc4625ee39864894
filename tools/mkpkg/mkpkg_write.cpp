// Writing the package with minizip's zip API.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>

#include <zip.h>

#include "board_page_file.h"
#include "mkpkg_int.h"

namespace fs = std::filesystem;

constexpr mode_t PACKAGE_MODE = 0666;

// The whole host file; FALSE when it cannot be read.
static bool mkpkgFileRead_f(const std::string &path, std::vector<char> *bytes)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Adds one member, deflated at the default level, dated as the package.
static bool mkpkgMemberWrite_f(zipFile archive, const mkpkgMemberT &member, const mkpkgDateT &date)
{
    std::vector<char> bytes;
    if (!mkpkgFileRead_f(member.file, &bytes)) {
        fprintf(stderr, "mkpkg: cannot read \"%s\"\n", member.file.c_str());
        return false;
    }
    zip_fileinfo info = {};
    info.tmz_date.tm_year = date.year;
    info.tmz_date.tm_mon = date.month - 1;
    info.tmz_date.tm_mday = date.day;
    info.tmz_date.tm_hour = date.hour;
    info.tmz_date.tm_min = date.minute;
    info.tmz_date.tm_sec = date.second;
    const int zip64 = bytes.size() >= 0xFFFFFFFFu ? 1 : 0;
    bool written = zipOpenNewFileInZip64(archive, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         Z_DEFLATED, Z_DEFAULT_COMPRESSION, zip64) == ZIP_OK;
    // zipWriteInFileInZip takes at most 4 GB - 1 at a time.
    constexpr size_t CHUNK = 1u << 30;
    for (size_t done = 0; written && done < bytes.size(); done += CHUNK) {
        const auto count = static_cast<unsigned>(std::min(CHUNK, bytes.size() - done));
        written = zipWriteInFileInZip(archive, bytes.data() + done, count) == ZIP_OK;
    }
    if (zipCloseFileInZip(archive) != ZIP_OK)
        written = false;
    if (!written)
        fprintf(stderr, "mkpkg: cannot add member \"%s\"\n", member.name.c_str());
    return written;
}

// Writes every member and closes with the comment; FALSE on any failure.
static bool mkpkgArchiveWrite_f(const std::string &path, const mkpkgRequestT &request)
{
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) {
        fprintf(stderr, "mkpkg: cannot create \"%s\"\n", path.c_str());
        return false;
    }
    bool written = true;
    for (const mkpkgMemberT &member : request.members) {
        if (!mkpkgMemberWrite_f(archive, member, request.date)) {
            written = false;
            break;
        }
    }
    if (zipClose(archive, request.comment.c_str()) != ZIP_OK) {
        fprintf(stderr, "mkpkg: cannot finish \"%s\"\n", path.c_str());
        written = false;
    }
    return written;
}

bool MkpkgPackageWrite(const mkpkgRequestT &request)
{
    // The temporary file is made exclusively beside the output (no link
    // planted there is followed); the archive is written into it by name
    // and takes the output's name once whole and synced. A release package
    // is no board file: a new one is as readable as the umask lets it be.
    const mode_t mask = umask(0);
    umask(mask);
    boardFileT file;
    std::string error;
    if (!BoardFileBegin(request.output, &file, &error, PACKAGE_MODE & ~mask)) {
        fprintf(stderr, "mkpkg: cannot write \"%s\": %s\n", request.output.c_str(), error.c_str());
        return false;
    }
    if (!mkpkgArchiveWrite_f(file.temporary, request)) {
        BoardFileAbandon(&file);
        return false;
    }
    if (!BoardFileCommit(&file, &error)) {
        fprintf(stderr, "mkpkg: cannot write \"%s\": %s\n", request.output.c_str(), error.c_str());
        return false;
    }
    return true;
}
