// Directory listings: the server's reply holds every matching entry, each
// followed by its full name; the client keeps them in a list with the full
// name beside each entry, and walks the list locally.
#include "file_interface_int.h"
#include "utl_memory.h"

namespace {

// Takes the next entry and its full name from the reply; nullptr when there
// is none, or when it arrived incomplete.
fileDirEntryT *entryTake(svrHandleT reply)
{
    auto *entry = static_cast<fileDirEntryT *>(UtlMallocNoTrap(sizeof(fileDirEntryT)));
    if (entry == nullptr)
        return nullptr;
    char *fullName = nullptr;
    if (FileMsgDirEntryRemove(reply, entry) != SVR_STATUS_SUCCESS ||
        fileIfaceApiPt_g->messages.MsgRemoveString(reply, &fullName) != SVR_STATUS_SUCCESS) {
        UtlFree(entry);
        return nullptr;
    }
    entry->fullName = fullName;
    return entry;
}

void entryCount(fileDirListT *record, const fileDirEntryT *entry)
{
    if (entry->kind == FILE_ENTRY_DIRECTORY) {
        record->directories += 1;
    } else if (entry->kind == FILE_ENTRY_FILE) {
        record->files += 1;
        record->totalSize += entry->size;
    }
}

utlContainerT *const *listOf(fileDirListT *record)
{
    return record == nullptr ? nullptr : &record->list;
}

}  // namespace

BOOL FileIfaceDirOpen(const char *pattern, fileDirListT *record, uint32_t *errorWord)
{
    if (pattern == nullptr || record == nullptr)
        return FileIfaceRefuseNull(errorWord);
    if (!FileIfaceStart(errorWord))
        return FALSE;
    *record = {};
    const svrMsgBlockV1T &messages = fileIfaceApiPt_g->messages;
    const svrHandleT message = FileIfaceMsgCreate();
    const BOOL built = messages.MsgAddString(message, pattern) == SVR_STATUS_SUCCESS &&
                       messages.MsgAddBoolean(message, FALSE) == SVR_STATUS_SUCCESS;
    if (!FileIfaceMsgBuilt(message, built, errorWord))
        return FALSE;
    const svrHandleT reply = FileIfaceTransact(FILE_PRIM_DIR_OPEN, message);
    if (reply == 0)
        return FileIfaceRefuse(FILE_STATUS_FAILURE, errorWord);
    if (FileMsgStatusRemove(reply, &fileIfaceLastStatus_g) != SVR_STATUS_SUCCESS)
        fileIfaceLastStatus_g = {FILE_STATUS_FAILURE, 0};
    record->list = UtlContainerListCreate();
    while (fileDirEntryT *entry = entryTake(reply)) {
        UtlContainerListAddTail(record->list, entry);
        entryCount(record, entry);
    }
    messages.MsgClose(reply);
    UtlContainerListIteratorCreate(&record->iterator, record->list, UTL_ITERATOR_FORWARD);
    record->count = UtlContainerListCount(record->list);
    return FileIfaceFinish(errorWord);
}

const fileDirEntryT *FileIfaceDirRead(fileDirListT *record, uint32_t *errorWord)
{
    if (!FileIfaceListRecordCheck(listOf(record), errorWord))
        return nullptr;
    FileIfaceFinish(errorWord);
    return static_cast<const fileDirEntryT *>(UtlContainerListIteratorNext(&record->iterator));
}

BOOL FileIfaceDirRewind(fileDirListT *record, uint32_t *errorWord)
{
    if (!FileIfaceListRecordCheck(listOf(record), errorWord))
        return FALSE;
    FileIfaceListIteratorRestart(&record->iterator, record->list);
    return FileIfaceFinish(errorWord);
}

BOOL FileIfaceDirClose(fileDirListT *record, uint32_t *errorWord)
{
    if (!FileIfaceListRecordCheck(listOf(record), errorWord))
        return FALSE;
    UtlContainerListIteratorRelease(&record->iterator);
    while (auto *entry = static_cast<fileDirEntryT *>(UtlContainerListRemoveHead(record->list))) {
        UtlFree(entry->fullName);
        UtlFree(entry);
    }
    UtlContainerListDestroy(record->list);
    *record = {};
    return FileIfaceFinish(errorWord);
}

// Each file is deleted by its full name, so that a pattern on another device
// or in a sub-directory deletes the files it matched and nothing else.
// Directories are left alone.
BOOL FileIfaceDeletePattern(const char *pattern, uint32_t *errorWord)
{
    fileDirListT listing = {};
    const BOOL listed = FileIfaceDirOpen(pattern, &listing, nullptr);
    fileStatusT outcome = fileIfaceLastStatus_g;
    while (listed) {
        const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr);
        if (entry == nullptr)
            break;
        if (entry->kind != FILE_ENTRY_DIRECTORY && !FileIfaceDelete(entry->fullName, nullptr)) {
            outcome = fileIfaceLastStatus_g;
            break;
        }
    }
    if (listing.list != nullptr)
        FileIfaceDirClose(&listing, nullptr);
    fileIfaceLastStatus_g = outcome;
    return FileIfaceFinish(errorWord);
}
