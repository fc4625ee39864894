// Files of a board directory written by the launcher, the kernel's device
// models and the host tools. A file is replaced whole through a temporary
// file of its own folder that is made exclusively (never through a link
// someone planted), synced, and renamed over it; the folder is synced
// after the rename, so a crash leaves the old file or the new one. What
// these helpers make is private to the user who runs the unit: files
// 0600, folders 0700; a file they replace keeps its mode.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

inline constexpr mode_t BOARD_FILE_MODE = 0600;
inline constexpr mode_t BOARD_DIRECTORY_MODE = 0700;

// A replacement under way: the bytes go to the temporary file until commit.
struct boardFileT {
    std::string path;       // the name the file takes once whole
    std::string temporary;  // beside it, made with mkstemp
    int fd = -1;
};

// Starts replacing (or creating) path; a new file gets newMode. False with
// the reason in *error when path exists and is no regular file (a symbolic
// link, a device, a folder: none of them is replaced) or the temporary
// cannot be made.
bool BoardFileBegin(const std::string &path, boardFileT *file, std::string *error,
                    mode_t newMode = BOARD_FILE_MODE);
// Appends the bytes to the temporary file.
bool BoardFileWrite(boardFileT *file, const void *data, size_t size, std::string *error);
// Syncs the temporary file, renames it over the path (still refusing a
// path that became something else than a regular file) and syncs the
// folder. The temporary file is gone afterwards whatever the result.
bool BoardFileCommit(boardFileT *file, std::string *error);
// Gives the replacement up, removing the temporary file.
void BoardFileAbandon(boardFileT *file);

// Replaces path by size bytes (BoardFileBegin, BoardFileWrite, then
// BoardFileCommit). False with the reason in *error; the old file is then
// as it was.
bool BoardFileReplace(const std::string &path, const void *data, size_t size, std::string *error);

// Creates path holding size bytes, synced with its folder; anything at the
// path (a file, a dangling link) makes it fail with EEXIST in *error, and
// a failed write removes what it created.
bool BoardFileCreate(const std::string &path, const void *data, size_t size, std::string *error);

// Reads (or writes) exactly size bytes at offset of an open image file,
// going on after short transfers and interruptions; false when it ends or
// fails first.
bool BoardFileExact(int fd, void *buffer, size_t size, off_t offset, bool reading);

// Writes size copies of byte at offset of an open image file, a piece at a
// time; false (errno says why: ENOSPC for a full disk) when a write fails.
bool BoardFileFill(int fd, off_t offset, uint64_t size, uint8_t byte);

// Gives an open image file disk blocks for its first size bytes, its length
// and bytes unchanged, so that writing them later (through a mapping too)
// cannot find the disk full: a full disk fails here, with ENOSPC in errno,
// instead of raising SIGBUS at a store long after. On a file system that
// cannot set blocks aside the file is left as it is (true).
bool BoardFileBlocksReserve(int fd, uint64_t size);

// Makes the folder and any missing folder above it (BOARD_DIRECTORY_MODE);
// folders that exist keep their mode. False with the reason in *error.
bool BoardDirectoryMake(const std::string &path, std::string *error);
