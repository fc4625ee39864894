// Paths: the drive, the directories on the way and the last component.
#include <cctype>
#include <cstring>

#include "fat_int.h"

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsDots(const char *name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Copies the component starting at *p and moves *p past it and its
// separators; FALSE (10) when it is too long.
bool ComponentTake(const char **p, char *component)
{
    size_t length = 0;
    while (**p != '\0' && !IsSeparator(**p)) {
        if (length == FAT_NAME_MAX) {
            return fatFail(FAT_ERR_BAD_NAME);
        }
        component[length++] = *(*p)++;
    }
    component[length] = '\0';
    while (IsSeparator(**p)) {
        ++*p;
    }
    return true;
}

// Moves from a directory into one of its subdirectories (or its parent).
bool Descend(fatDriveT &drive, uint32_t *dir, const char *component)
{
    if (std::strcmp(component, ".") == 0) {
        return true;
    }
    if (std::strcmp(component, "..") == 0 && *dir == FAT_ROOT) {
        return fatFail(FAT_ERR_NOT_FOUND);
    }
    char name[FAT_NAME_MAX + 1];
    if (IsDots(component)) {
        std::strcpy(name, component);
    } else if (!fatNameCheck(component, name)) {
        return false;
    }
    fatItemT item{};
    bool found = false;
    if (!fatDirFind(drive, *dir, name, &item, &found)) {
        return false;
    }
    if (!found || (item.attributes & FAT_ATTR_DIRECTORY) == 0) {
        return fatFail(FAT_ERR_NOT_FOUND);
    }
    // Only ".." names the root by cluster 0.
    if (!IsDots(component) && !fatIsData(drive.volume, item.firstCluster)) {
        return fatFail(FAT_ERR_BAD_CLUSTER);
    }
    *dir = item.firstCluster;
    return true;
}

}  // namespace

bool fatPathParent(const char *path, fatPathT *where)
{
    if (path == nullptr) {
        return fatFail(FAT_ERR_INVALID);
    }
    if (std::strlen(path) > FAT_PATH_MAX) {
        return fatFail(FAT_ERR_BAD_NAME);
    }
    int32_t driveNumber = fatLayer_g.defaultDrive;
    const char *p = path;
    if (std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        driveNumber = std::toupper(static_cast<unsigned char>(p[0])) - 'A';
        p += 2;
    }
    if (std::strchr(p, ':') != nullptr) {
        return fatFail(FAT_ERR_BAD_NAME);
    }
    where->drive = fatDriveAccess(driveNumber);
    if (where->drive == nullptr) {
        return false;
    }
    while (IsSeparator(*p)) {
        ++p;
    }
    where->parent = FAT_ROOT;
    where->last[0] = '\0';
    char component[FAT_NAME_MAX + 1];
    while (*p != '\0') {
        if (!ComponentTake(&p, component)) {
            return false;
        }
        if (*p == '\0') {
            std::strcpy(where->last, component);
            break;
        }
        if (!Descend(*where->drive, &where->parent, component)) {
            return false;
        }
    }
    return true;
}

bool fatPathFind(const char *path, fatPathT *where, fatItemT *item)
{
    if (!fatPathParent(path, where)) {
        return false;
    }
    *item = fatItemT{};
    if (where->last[0] == '\0') {
        item->attributes = FAT_ATTR_DIRECTORY;
        item->index = FAT_ROOT_INDEX;
        item->firstCluster = FAT_ROOT;
        return true;
    }
    char name[FAT_NAME_MAX + 1];
    if (IsDots(where->last) || !fatNameCheck(where->last, name)) {
        return fatFail(FAT_ERR_BAD_NAME);
    }
    std::strcpy(where->last, name);
    bool found = false;
    if (!fatDirFind(*where->drive, where->parent, name, item, &found)) {
        return false;
    }
    return found || fatFail(FAT_ERR_NOT_FOUND);
}
