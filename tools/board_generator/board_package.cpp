// Reading release packages on the host with minizip's unzip API. Member
// names are matched literally with case ignored, never as patterns.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>

#include <unzip.h>

#include "board_package.h"
#include "sms_archive.h"

namespace {

constexpr uint32_t COMMENT_MAX = 0xFFFF;
constexpr uint32_t CHUNK = 1u << 20;
constexpr char IMAGE_EXCLUDED[] = "system";
// No member the board runs is larger; a package claiming more is refused
// before anything is read.
constexpr uint64_t MEMBER_MAX = 512u << 20;

// A package open for reading, closed when it goes out of scope.
struct packageT {
    unzFile archive = nullptr;
    explicit packageT(const std::string &path) : archive(unzOpen64(path.c_str())) {}
    ~packageT()
    {
        if (archive != nullptr)
            unzClose(archive);
    }
    packageT(const packageT &) = delete;
    packageT &operator=(const packageT &) = delete;
};

bool Fail(std::string *error, const std::string &path, const std::string &what)
{
    *error = path + ": " + what;
    return false;
}

bool ImageNamed(const char *name)
{
    return strcasestr(name, IMAGE_EXCLUDED) == nullptr;
}

// Makes the one member named so (case ignored) the current one; false when
// none or several are.
bool MemberLocate(unzFile archive, const char *member, unz_file_info64 *info)
{
    uint32_t found = 0;
    unz64_file_pos position{};
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK;
         status = unzGoToNextFile(archive)) {
        unz_file_info64 candidate{};
        char name[PKG_ARCHIVE_MEMBER_NAME_MAX + 2] = {};
        if (unzGetCurrentFileInfo64(archive, &candidate, name, sizeof name, nullptr, 0, nullptr,
                                    0) != UNZ_OK)
            return false;
        if (candidate.size_filename > PKG_ARCHIVE_MEMBER_NAME_MAX || strcasecmp(name, member) != 0)
            continue;
        if (++found == 1 && unzGetFilePos64(archive, &position) == UNZ_OK)
            *info = candidate;
    }
    return found == 1 && unzGoToFilePos64(archive, &position) == UNZ_OK;
}

}  // namespace

bool BoardPackageCommentRead(const std::string &path, std::string *comment, std::string *error)
{
    packageT package(path);
    if (package.archive == nullptr)
        return Fail(error, path, "not a zip archive");
    std::vector<char> text(COMMENT_MAX + 1);
    const int length = unzGetGlobalComment(package.archive, text.data(), COMMENT_MAX);
    if (length < 0)
        return Fail(error, path, "its comment cannot be read");
    comment->assign(text.data(), static_cast<size_t>(length));
    return true;
}

bool BoardPackageMemberRead(const std::string &path, const char *member,
                            std::vector<uint8_t> *bytes, std::string *error)
{
    packageT package(path);
    if (package.archive == nullptr)
        return Fail(error, path, "not a zip archive");
    unz_file_info64 info{};
    if (!PkgArchiveMemberNameValid(member) || !MemberLocate(package.archive, member, &info))
        return Fail(error, path, std::string("no single member \"") + member + "\"");
    if (info.uncompressed_size > MEMBER_MAX)
        return Fail(error, path, std::string("member \"") + member + "\" is too large");
    if (unzOpenCurrentFile(package.archive) != UNZ_OK)
        return Fail(error, path, std::string("member \"") + member + "\" cannot be opened");
    bytes->clear();
    bool sound = true;
    std::vector<uint8_t> chunk(CHUNK);
    for (;;) {
        const int count = unzReadCurrentFile(package.archive, chunk.data(), CHUNK);
        if (count < 0 || bytes->size() + static_cast<size_t>(count) > info.uncompressed_size) {
            sound = false;
            break;
        }
        if (count == 0)
            break;
        bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + count);
    }
    // Closing a fully read member checks its CRC.
    if (unzCloseCurrentFile(package.archive) != UNZ_OK || !sound ||
        bytes->size() != info.uncompressed_size)
        return Fail(error, path, std::string("member \"") + member + "\" is damaged");
    return true;
}

bool BoardPackageImagesSize(const std::string &path, uint64_t *largest, uint32_t *count,
                            std::string *error)
{
    packageT package(path);
    if (package.archive == nullptr)
        return Fail(error, path, "not a zip archive");
    *largest = 0;
    *count = 0;
    for (int status = unzGoToFirstFile(package.archive); status == UNZ_OK;
         status = unzGoToNextFile(package.archive)) {
        unz_file_info64 info{};
        char name[PKG_ARCHIVE_MEMBER_NAME_MAX + 2] = {};
        if (unzGetCurrentFileInfo64(package.archive, &info, name, sizeof name, nullptr, 0,
                                    nullptr, 0) != UNZ_OK)
            return Fail(error, path, "its members cannot be listed");
        if (!PkgArchiveMemberNameValid(name) || !ImageNamed(name))
            continue;
        ++*count;
        *largest = std::max<uint64_t>(*largest, info.uncompressed_size);
    }
    return true;
}

bool BoardPackageCheck(const std::string &path, uint64_t downloadSize, uint64_t fileSystemSize,
                       std::string *error)
{
    std::string comment;
    uint32_t kind = 0;
    bootRecordT release{};
    uint64_t largest = 0;
    uint32_t images = 0;
    std::vector<uint8_t> kernel;
    if (!BoardPackageCommentRead(path, &comment, error) ||
        !BoardPackageImagesSize(path, &largest, &images, error))
        return false;
    if (SmsReleaseDescriptionParse(comment.c_str(), &kind, &release) != SMS_PACKAGE_OK)
        return Fail(error, path, "its comment is no release description: \"" + comment + "\"");
    if (images == 0)
        return Fail(error, path, "it holds no image to install");
    if (largest > downloadSize)
        return Fail(error, path,
                    "an image of " + std::to_string(largest) +
                        " bytes does not fit the download area of " +
                        std::to_string(downloadSize) + " bytes (board.json \"scratch_size\" - 36)");
    std::error_code status;
    const uint64_t size = std::filesystem::file_size(path, status);
    if (status)
        return Fail(error, path, status.message());
    if (2 * size + BOARD_PACKAGE_SLACK > fileSystemSize)
        return Fail(error, path,
                    "two packages of " + std::to_string(size) + " bytes and " +
                        std::to_string(BOARD_PACKAGE_SLACK) + " bytes of room do not fit the "
                        "file-system area of " + std::to_string(fileSystemSize) +
                        " bytes (board.json \"fallback_size\" takes from it)");
    return BoardPackageMemberRead(path, BOARD_PACKAGE_KERNEL_MEMBER, &kernel, error);
}
