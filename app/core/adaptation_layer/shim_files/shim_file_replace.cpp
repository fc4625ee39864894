// Replacing a file through a temporary sibling. The file server refuses to
// rename over an existing file, so the older target is renamed aside
// before the temporary file takes its name; a start cut short between the
// two renames finds the aside file and a complete temporary file, which
// fileReplaceRecover puts back in place.
#include "shim_file_replace.h"

#include <cstring>
#include <string>
#include <vector>

#include "shim_file.h"
#include "utlstr.h"

namespace {

// The siblings keep the target's whole base and add a mark to its
// extension, so that no two targets share a sibling and no sibling has a
// type the file commands know.
constexpr char MARK_TEMPORARY[] = "$$$";
constexpr char MARK_ASIDE[] = "$$~";
constexpr uint32_t MARK_LENGTH = 3;

bool siblingMake_f(const fileNameT &parts, const char *mark, char (&text)[FILE_NAME_MAX + 1])
{
    char extension[FILE_EXTENSION_MAX + 1] = {};
    const size_t kept = strnlen(parts.extension, FILE_EXTENSION_MAX - MARK_LENGTH);
    // A target whose extension leaves no room for the mark could share its
    // siblings with another: it is refused.
    if (kept != std::strlen(parts.extension))
        return false;
    std::memcpy(extension, parts.extension, kept);
    std::memcpy(extension + kept, mark, MARK_LENGTH);
    uint32_t error = 0;
    FileIfaceNameBuild(parts.unit, parts.device, parts.path, parts.base, extension, text,
                       sizeof text - 1, &error);
    return error == 0;
}

// The full names of the files a pattern lists.
std::vector<std::string> filesListed_f(const std::string &pattern)
{
    std::vector<std::string> names;
    fileDirListT listing{};
    if (FileIfaceDirOpen(pattern.c_str(), &listing, nullptr) == FALSE)
        return names;
    while (const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr)) {
        if (entry->kind == FILE_ENTRY_FILE && entry->fullName != nullptr)
            names.emplace_back(entry->fullName);
    }
    FileIfaceDirClose(&listing, nullptr);
    return names;
}

bool nameEndsWith_f(const std::string &name, const std::string &end)
{
    return name.size() > end.size() &&
           utlStrNCaseCmp(name.c_str() + name.size() - end.size(), end.c_str(),
                          static_cast<uint32_t>(end.size())) == 0;
}

bool siblingsMake_f(const char *name, fileReplaceT *replace)
{
    if (name == nullptr || std::strlen(name) > FILE_NAME_MAX)
        return false;
    fileNameT parts{};
    uint32_t error = 0;
    if (FileIfaceNameParse(name, &parts, &error) == FALSE || error != 0)
        return false;
    std::strcpy(replace->target, name);
    return siblingMake_f(parts, MARK_TEMPORARY, replace->temporary) &&
           siblingMake_f(parts, MARK_ASIDE, replace->aside);
}

}  // namespace

bool fileReplacePrepare(const char *name, fileReplaceT *replace)
{
    *replace = {};
    if (!siblingsMake_f(name, replace))
        return false;
    fileDelete(replace->temporary);
    return true;
}

bool fileReplaceCommit(const fileReplaceT *replace)
{
    const bool older = fileExists(replace->target);
    // A read-only file could be renamed aside but never deleted: it is not
    // replaced.
    uint32_t attributes = 0;
    if (older && FileIfaceAttributesGet(replace->target, &attributes, nullptr) != FALSE &&
        (attributes & FILE_ATTRIBUTE_READ_ONLY) != 0) {
        fileReplaceAbandon(replace);
        return false;
    }
    if (older) {
        fileDelete(replace->aside);
        if (fileRename(replace->target, replace->aside) != FILE_OK) {
            fileReplaceAbandon(replace);
            return false;
        }
    }
    if (fileRename(replace->temporary, replace->target) != FILE_OK) {
        if (older)
            fileRename(replace->aside, replace->target);
        fileReplaceAbandon(replace);
        return false;
    }
    if (older)
        fileDelete(replace->aside);
    return true;
}

void fileReplaceAbandon(const fileReplaceT *replace) { fileDelete(replace->temporary); }

bool fileReplaceRecover(const char *name)
{
    fileReplaceT replace{};
    if (!siblingsMake_f(name, &replace))
        return false;
    if (fileExists(name))
        return true;
    // Only a commit sets the older file aside, and a commit starts once the
    // temporary file is complete: with an aside file, a temporary file is
    // whole. Without one, a temporary file may be a write cut short.
    if (!fileExists(replace.aside))
        return false;
    if (fileExists(replace.temporary) && fileRename(replace.temporary, name) == FILE_OK) {
        fileDelete(replace.aside);
        return true;
    }
    return fileRename(replace.aside, name) == FILE_OK;
}

void fileReplaceLeftoversSettle(const char *pattern, void (*told)(const char *name, fileLeftoverT what))
{
    const char *wildcard = std::strrchr(pattern, '*');
    const std::string tail = wildcard != nullptr ? wildcard + 1 : pattern;
    for (const char *mark : {MARK_TEMPORARY, MARK_ASIDE}) {
        for (const std::string &sibling : filesListed_f(std::string(pattern) + mark)) {
            // Only a name that ends as the pattern does with the mark added
            // is a sibling, whatever else the listing matched.
            if (!nameEndsWith_f(sibling, tail + mark))
                continue;
            const std::string target = sibling.substr(0, sibling.size() - MARK_LENGTH);
            fileReplaceT replace{};
            if (!siblingsMake_f(target.c_str(), &replace))
                continue;
            const bool missing = !fileExists(replace.target);
            if (fileReplaceRecover(replace.target) && missing)
                told(replace.target, fileLeftoverT::Restored);
            for (const char *left : {replace.temporary, replace.aside}) {
                if (fileExists(left) && fileDelete(left) == FILE_OK)
                    told(left, fileLeftoverT::Removed);
            }
        }
    }
}
