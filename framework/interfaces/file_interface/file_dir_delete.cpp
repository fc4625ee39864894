// Deleting every file a wildcard name matches, as the start-up does with
// the security files when security mode is off: each listed file goes by
// its full name, directories are left alone, and one file that stays does
// not keep the rest.
#include "file_interface_int.h"

BOOL FileIfaceDeleteMatching(const char *pattern, uint32_t *errorWord)
{
    fileDirListT listing = {};
    const BOOL listed = FileIfaceDirOpen(pattern, &listing, nullptr);
    fileStatusT outcome = fileIfaceLastStatus_g;
    BOOL failed = FALSE;
    while (listed) {
        const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr);
        if (entry == nullptr)
            break;
        if (entry->kind == FILE_ENTRY_DIRECTORY || FileIfaceDelete(entry->fullName, nullptr))
            continue;
        if (!failed)
            outcome = fileIfaceLastStatus_g;
        failed = TRUE;
    }
    if (listing.list != nullptr)
        FileIfaceDirClose(&listing, nullptr);
    fileIfaceLastStatus_g = outcome;
    return FileIfaceFinish(errorWord);
}
