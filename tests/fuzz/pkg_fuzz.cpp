// Release packages from an untrusted file: the input is a package file read
// by the software manager's archive layer (listing, comment, every member
// opened and read to its end, one extracted) and by the host's package
// reader (comment, sizes, members, the board check), and each comment read
// as a release description; the input itself is parsed as a description too.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board_package.h"
#include "sms_archive.h"
#include "sms_archive_int.h"

namespace {

bool HostSize(const char *name, uint64_t *size)
{
    struct stat status {};
    if (::stat(name, &status) != 0) {
        return false;
    }
    *size = static_cast<uint64_t>(status.st_size);
    return true;
}

// The archive layer reads host files here, as on the host's own builds.
const smsArchiveFileOpsT hostOps_g = {fill_fopen64_filefunc, HostSize};

// The file every input is written to: a memory file of the process, named
// by its descriptor, which goes away with the process.
const std::string &PackagePath()
{
    static const std::string path = [] {
        int fd = ::memfd_create("pkg_fuzz", 0);
        if (fd < 0) {
            std::perror("pkg_fuzz: memfd_create");
            std::abort();
        }
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

void DescriptionParse(const char *text)
{
    uint32_t kind = 0;
    bootRecordT release{};
    SmsReleaseDescriptionParse(text, &kind, &release);
}

void ArchiveRead(const char *path)
{
    uint32_t status = 0;
    pkgArchiveHandleT handle = PkgArchiveOpen(path, PKG_ARCHIVE_MODE_READ, &status);
    if (status != PKG_ARCHIVE_OK) {
        return;
    }
    std::array<char, SMS_RELEASE_DESCRIPTION_MAX + 1> comment{};
    if (PkgArchiveCommentRead(handle, comment.data(), comment.size()) == PKG_ARCHIVE_OK) {
        DescriptionParse(comment.data());
    }
    static pkgArchiveListingT listing;
    PkgArchiveList(path, PKG_ARCHIVE_ALL_MEMBERS, &listing);
    std::array<uint8_t, 4096> piece{};
    for (uint32_t i = 0; i < listing.count && i < PKG_ARCHIVE_LISTING_MAX; ++i) {
        if (PkgArchiveMemberOpen(handle, listing.members[i].name) != PKG_ARCHIVE_OK) {
            continue;
        }
        uint32_t got = 0;
        while (PkgArchiveMemberRead(handle, piece.data(), piece.size(), &got) == PKG_ARCHIVE_OK && got > 0) {
        }
        PkgArchiveMemberClose(handle);
    }
    PkgArchiveClose(&handle);
    std::vector<uint8_t> image(64 * 1024);
    uint64_t size = 0;
    SmsImageExtract(path, BOARD_PACKAGE_KERNEL_MEMBER, image, &size);
}

void HostRead(const std::string &path)
{
    std::string comment;
    std::string error;
    if (BoardPackageCommentRead(path, &comment, &error)) {
        DescriptionParse(comment.c_str());
    }
    std::vector<uint8_t> bytes;
    BoardPackageMemberRead(path, BOARD_PACKAGE_KERNEL_MEMBER, &bytes, &error);
    uint64_t largest = 0;
    uint32_t count = 0;
    BoardPackageImagesSize(path, &largest, &count, &error);
    BoardPackageCheck(path, 1024 * 1024, 8 * 1024 * 1024, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SmsArchiveFileOpsSet(&hostOps_g);
    const std::string &path = PackagePath();
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::perror("pkg_fuzz: writing the package");
        std::abort();
    }
    ArchiveRead(path.c_str());
    HostRead(path);
    const std::string text(reinterpret_cast<const char *>(data), size);
    DescriptionParse(text.c_str());
    return 0;
}
