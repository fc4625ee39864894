// Searches: the entries of a directory that match a pattern, one at a time.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "fat_int.h"

namespace {

bool SameChar(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

fatSearchT *SearchGet(const fatFindT *find)
{
    if (find == nullptr || find->handle < 0 ||
        static_cast<size_t>(find->handle) >= fatLayer_g.searches.size() ||
        !fatLayer_g.searches[static_cast<size_t>(find->handle)].used) {
        return nullptr;
    }
    return &fatLayer_g.searches[static_cast<size_t>(find->handle)];
}

// Fills the next matching entry; FALSE (6) at the end.
bool SearchNext(fatSearchT &search, fatFindT *find)
{
    if (fatDriveAccess(search.drive->entry.driveNumber) == nullptr) {
        return false;
    }
    for (;;) {
        fatItemT item{};
        bool end = false;
        if (!fatDirNext(*search.drive, search.dirCluster, &search.nextIndex, &item, &end)) {
            return false;
        }
        if (end) {
            return fatFail(FAT_ERR_NOT_FOUND);
        }
        if (!fatNameMatch(search.pattern, item.name) && !fatNameMatch(search.pattern, item.shortName)) {
            continue;
        }
        std::snprintf(find->name, sizeof find->name, "%s", item.name);
        std::snprintf(find->shortName, sizeof find->shortName, "%s", item.shortName);
        find->attributes = item.attributes;
        find->size = item.size;
        find->modified = item.modified;
        return true;
    }
}

}  // namespace

bool fatNameMatch(const char *pattern, const char *name)
{
    if (std::strcmp(pattern, "*.*") == 0) {
        return true;
    }
    const char *star = nullptr;
    const char *resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern != '\0' && (*pattern == '?' || SameChar(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

bool fatFindFirst(fatFindT *find, const char *pattern)
{
    fatErrorClear();
    if (find == nullptr) {
        return fatFail(FAT_ERR_INVALID);
    }
    find->handle = -1;
    fatPathT where{};
    if (!fatPathParent(pattern, &where)) {
        return false;
    }
    size_t slot = 0;
    while (slot < fatLayer_g.searches.size() && fatLayer_g.searches[slot].used) {
        ++slot;
    }
    if (slot == fatLayer_g.searches.size()) {
        return fatFail(FAT_ERR_NO_FINDS);
    }
    fatSearchT &search = fatLayer_g.searches[slot];
    search = fatSearchT{true, where.drive, where.parent, 0, {}};
    std::snprintf(search.pattern, sizeof search.pattern, "%s",
                  where.last[0] == '\0' ? "*" : where.last);
    find->handle = static_cast<int32_t>(slot);
    if (!SearchNext(search, find)) {
        search = fatSearchT{};
        find->handle = -1;
        return false;
    }
    return true;
}

bool fatFindNext(fatFindT *find)
{
    fatErrorClear();
    fatSearchT *search = SearchGet(find);
    if (search == nullptr) {
        return fatFail(FAT_ERR_INVALID);
    }
    return SearchNext(*search, find);
}

void fatFindDone(fatFindT *find)
{
    fatErrorClear();
    fatSearchT *search = SearchGet(find);
    if (search != nullptr) {
        *search = fatSearchT{};
    }
    if (find != nullptr) {
        find->handle = -1;
    }
}
