// Internals of the release package maker shared by its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t MKPKG_COMMENT_MAX = 127;

// One member: its name in the package and the host file it is read from.
struct mkpkgMemberT {
    std::string name;
    std::string file;
};

// The package date and time, as the release description gives it.
struct mkpkgDateT {
    uint32_t year, month, day, hour, minute, second;
};

// What the command line asks for.
struct mkpkgRequestT {
    std::string output;
    std::string comment;  // the release description
    mkpkgDateT date;
    std::vector<mkpkgMemberT> members;
};

// Reads the command line into the request; FALSE with a message on stderr
// when anything is missing or malformed.
bool MkpkgArgumentsRead(int argc, char **argv, mkpkgRequestT *request);
// Writes the package: first into a temporary file made exclusively beside
// it, synced and renamed into place only when complete; an output that is
// a link, a device or a folder is refused. FALSE with a message on stderr.
bool MkpkgPackageWrite(const mkpkgRequestT &request);
