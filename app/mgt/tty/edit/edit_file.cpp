// The editor's files: the name check, loading a file into the text and
// saving the text back. A file is taken byte for byte or not at all: a line
// the text cannot hold as it is (over 1000 characters, or holding a NUL
// byte) refuses the whole file. A save never touches the file before the
// whole text is safely on the same device under a temporary name.
#include <cstring>

#include "edit_int.h"
#include "file_interface.h"
#include "mono.h"
#include "shim_file_replace.h"

namespace {

// A line buffer one character larger than a line may be, so that a longer
// line shows itself rather than arriving cut in pieces.
constexpr uint32_t LINE_BUFFER_SIZE = EDIT_LINE_MAX + 2;
// Any byte but NUL: what the buffer holds where a read stored nothing.
constexpr char UNWRITTEN = '\x7f';

// Room a save asks for beyond the text itself.
constexpr uint64_t SAVE_SPACE_MARGIN = 128;
constexpr uint64_t LINE_END_BYTES = 2;

// What reading one line gave: a line the text holds as it is, the end of
// the file, a line it cannot hold (over 1000 characters or with a NUL
// byte), or a failed read.
enum class lineReadT { line, end, unfit, failed };

// One line of the file: its characters NUL-terminated in buffer
// (LINE_BUFFER_SIZE bytes) and their count.
lineReadT lineRead_f(fileDescT *file, char *buffer, uint32_t *length)
{
    std::memset(buffer, UNWRITTEN, LINE_BUFFER_SIZE);
    const int32_t status = fileReadLine(buffer, LINE_BUFFER_SIZE, file);
    if (status == FILE_END)
        return lineReadT::end;
    if (status != FILE_OK)
        return lineReadT::failed;
    // The read ends what it stored with a NUL and leaves the rest of the
    // buffer alone: the last NUL ends the line, an earlier one came from
    // the file.
    uint32_t stored = LINE_BUFFER_SIZE - 1;
    while (stored > 0 && buffer[stored] != '\0')
        --stored;
    if (buffer[stored] != '\0')
        return lineReadT::failed;
    if (stored > EDIT_LINE_MAX || std::strlen(buffer) != stored)
        return lineReadT::unfit;
    *length = stored;
    return lineReadT::line;
}

// TRUE while a line record may be taken during a load: the pool is never
// taken below its level 3 (the EDIT command's buffer check has made sure
// the whole file fits above level 2 before).
bool loadRecordAvailable_f()
{
    return monoAppBufferFreeCountGet() > monoAppBufferLevel3Get();
}

// Reads the open file into the text; FALSE at the first line that cannot be
// held or read.
bool linesLoad_f(editSessionT *ed)
{
    char buffer[LINE_BUFFER_SIZE];
    uint32_t length = 0;
    for (;;) {
        switch (lineRead_f(ed->file, buffer, &length)) {
        case lineReadT::end:
            return true;
        case lineReadT::unfit:
        case lineReadT::failed:
            return false;
        case lineReadT::line:
            break;
        }
        if (!loadRecordAvailable_f())
            return false;
        editLineT *line = editLineMake(ed, buffer, length);
        if (line == nullptr)
            return false;
        editLineInsertAfter(ed, editLineLast(ed), line);
    }
}

// The bytes the text takes on the device, with a margin.
uint64_t saveSpaceNeeded_f(editSessionT *ed)
{
    uint64_t needed = SAVE_SPACE_MARGIN;
    for (editLineT *line = editLineFirst(ed); line != nullptr; line = editLineNext(ed, line))
        needed += line->length + LINE_END_BYTES;
    return needed;
}

// Writes every line, each ended by CR LF, to the temporary file and puts
// it in the place of the file; the notice of a failure, or nullptr. On a
// failure the file keeps its name and contents and no temporary file stays.
const char *textReplace_f(editSessionT *ed)
{
    // The file server lets a read-only file be renamed aside, but not
    // deleted: such a file is not replaced.
    uint32_t attributes = 0;
    if (FileIfaceAttributesGet(ed->fileName, &attributes, nullptr) != FALSE &&
        (attributes & FILE_ATTRIBUTE_READ_ONLY) != 0)
        return EDIT_OPEN_FAILED_NOTICE;
    fileReplaceT replace{};
    if (!fileReplacePrepare(ed->fileName, &replace))
        return EDIT_OPEN_FAILED_NOTICE;
    fileDescT *file = nullptr;
    if (fileOpen(replace.temporary, FILE_OPEN_WRITE_TEXT, &file, ed->tty) != FILE_OK) {
        fileReplaceAbandon(&replace);
        return EDIT_OPEN_FAILED_NOTICE;
    }
    for (editLineT *line = editLineFirst(ed); line != nullptr; line = editLineNext(ed, line)) {
        if (fileWriteLine(line->text, file) != FILE_OK) {
            fileDiscard(file);
            fileReplaceAbandon(&replace);
            return EDIT_WRITE_FAILED_NOTICE;
        }
    }
    if (fileClose(file) != FILE_OK) {
        fileReplaceAbandon(&replace);
        return EDIT_WRITE_FAILED_NOTICE;
    }
    return fileReplaceCommit(&replace) ? nullptr : EDIT_WRITE_FAILED_NOTICE;
}

}  // namespace

uint32_t editFileNameCheck(const char *typed, char *name, uint32_t loadable)
{
    name[0] = '\0';
    // A longer name would be cut into the name of another file.
    if (typed[0] == '\0' || std::strlen(typed) >= EDIT_NAME_SIZE)
        return EDIT_NAME_INVALID;
    // The file interface's sizes count characters: the buffers hold one
    // more for the NUL.
    uint32_t error = 0;
    FileIfaceNameExpand(typed, name, EDIT_NAME_SIZE - 1, &error);
    if (error != 0 || name[0] == '\0' || FileIfaceNameIsValid(name, nullptr) == FALSE ||
        FileIfaceNameHasWildcard(name, nullptr) != FALSE)
        return EDIT_NAME_INVALID;
    // Only a file of this unit's own devices can be loaded and saved.
    char device[FILE_DEVICE_MAX + 1] = "";
    if (FileIfaceNameIsLocalUnit(name, &error) == FALSE || error != 0)
        return EDIT_NAME_INVALID;
    FileIfaceNameDeviceGet(name, device, FILE_DEVICE_MAX, &error);
    if (error != 0 || FileIfaceDeviceIndexGet(device, &error) == 0 || error != 0)
        return EDIT_NAME_INVALID;
    const bool text = FileIfaceTypeFlag2Get(name, nullptr) != 0 &&
                      FileIfaceTypeFlag0Get(name, nullptr) != 0 &&
                      (loadable == 0 || FileIfaceTypeFlag1Get(name, nullptr) != 0);
    return text ? EDIT_NAME_OK : EDIT_NAME_NOT_TEXT;
}

void editFileNameSet(editSessionT *ed, const char *name)
{
    if (name == ed->fileName)
        return;
    std::strncpy(ed->fileName, name, EDIT_NAME_SIZE - 1);
    ed->fileName[EDIT_NAME_SIZE - 1] = '\0';
}

bool editFileExists(const char *name)
{
    return fileReplaceRecover(name) || fileExists(name);
}

bool editDeviceRoomFor(const char *name, uint64_t needed)
{
    char device[FILE_DEVICE_MAX + 1] = "";
    uint32_t error = 0;
    FileIfaceNameDeviceGet(name, device, FILE_DEVICE_MAX, &error);
    const uint64_t available = error == 0 ? FileIfaceDeviceFreeSpaceGet(device, &error) : 0;
    return error == 0 && needed <= available;
}

void editFileClose(editSessionT *ed)
{
    if (ed->file != nullptr) {
        fileClose(ed->file);
        ed->file = nullptr;
    }
}

uint32_t editFileCheck(const char *name, uint32_t *lines)
{
    *lines = 0;
    fileDescT *file = nullptr;
    if (!editFileExists(name) || fileOpen(name, FILE_OPEN_READ_TEXT, &file, 0) != FILE_OK)
        return EDIT_FILE_OPEN_FAILED;
    char buffer[LINE_BUFFER_SIZE];
    uint32_t length = 0;
    uint32_t result = EDIT_FILE_OK;
    for (lineReadT read = lineRead_f(file, buffer, &length); read != lineReadT::end;
         read = lineRead_f(file, buffer, &length)) {
        if (read != lineReadT::line) {
            result = read == lineReadT::unfit ? EDIT_FILE_NOT_TEXT : EDIT_FILE_OPEN_FAILED;
            break;
        }
        ++*lines;
    }
    fileClose(file);
    return result;
}

bool editFileBuffersEnough(uint32_t lines, uint32_t returning)
{
    const uint32_t needed = lines / 2;
    return editPoolAllows(needed > returning ? needed - returning : 0);
}

bool editFileLoad(editSessionT *ed, const char *name)
{
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_READ_TEXT, &file, ed->tty) != FILE_OK)
        return false;
    editFileClose(ed);
    editTextClear(ed);
    ed->file = file;
    if (linesLoad_f(ed)) {
        editFileNameSet(ed, name);
        return true;
    }
    // The text is gone and the file was not read whole: the empty text is
    // untitled, so that no save can put it in the place of either file.
    editTextClear(ed);
    editFileClose(ed);
    editFileNameSet(ed, "");
    return false;
}

bool editFileSave(editSessionT *ed)
{
    if (ed->lineCount == 0)
        return false;
    // The text and its margin must stay below the free space.
    if (!editDeviceRoomFor(ed->fileName, saveSpaceNeeded_f(ed) + 1)) {
        editMessageShow(ed, EDIT_NO_SPACE_NOTICE);
        return false;
    }
    // The file kept open while it is edited would stand in the way of the
    // rename.
    editFileClose(ed);
    const char *notice = textReplace_f(ed);
    if (notice == nullptr)
        return true;
    editMessageShow(ed, notice);
    return false;
}
