// The File module's web GUI objects: one object per file of flash (object
// type 1) with its name, size and time of the last change, as the file
// listing shows them; the GUI's home page lists them. Every other object
// type has no objects. The dispatcher answers 1 whatever the type.
#include "file_interface.h"
#include "guiobject.h"
#include "shim_file.h"
#include "utldate.h"
#include "utlsprint.h"

namespace {

constexpr uint8_t KIND_FLASH_FILES = 1;
constexpr uint32_t FIELD_NAME = 101;
constexpr uint32_t FIELD_SIZE = 102;
constexpr uint32_t FIELD_CHANGED = 103;
constexpr char FLASH_PATTERN[] = "flash:*.*";
constexpr uint32_t TEXT_SIZE = 32;

// One file's object; false when the list takes no more.
bool fileObject_f(const fileDirEntryT *entry)
{
    utlDateTimeT changed{};
    fileTimeToDateTime(&entry->time, &changed);
    char text[TEXT_SIZE];
    utlSnprint(text, sizeof text, "%D %T", &changed, &changed);
    guiStartObject(FILE_MODULE_ID, KIND_FLASH_FILES);
    guiAddText(FIELD_NAME, entry->name);
    guiAddNumber(FIELD_SIZE, static_cast<uint32_t>(entry->size));
    guiAddText(FIELD_CHANGED, text);
    return (guiEndObject() & GUI_END_ERROR) == 0;
}

}  // namespace

uint32_t fileGuiPageSlot(uint8_t page)
{
    if (page != KIND_FLASH_FILES)
        return 1;
    fileDirListT listing{};
    if (FileIfaceDirOpen(FLASH_PATTERN, &listing, nullptr) == FALSE)
        return 1;
    // The listing stays open only while it is read: flash holds few files,
    // so the walk does not yield, and no command changes the volume under it.
    for (const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr); entry != nullptr;
         entry = FileIfaceDirRead(&listing, nullptr)) {
        if (entry->kind == FILE_ENTRY_FILE && !fileObject_f(entry))
            break;
    }
    FileIfaceDirClose(&listing, nullptr);
    return 1;
}
