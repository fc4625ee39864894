// Loading a file into the editor's text and saving the text back. A file is
// taken byte for byte or not at all: a line the text cannot hold as it is
// (over 1000 characters, or holding a NUL byte) refuses the whole file. A
// save never touches the file before the whole text is safely on the same
// device under a temporary name.
#include <cstdio>
#include <cstring>

#include "edit_int.h"
#include "mono.h"

namespace {

// A line buffer one character larger than a line may be, so that a longer
// line shows itself rather than arriving cut in pieces.
constexpr uint32_t LINE_BUFFER_SIZE = EDIT_LINE_MAX + 2;
// Any byte but NUL: what the buffer holds where a read stored nothing.
constexpr char UNWRITTEN = '\x7f';

// Room a save asks for beyond the text itself.
constexpr uint64_t SAVE_SPACE_MARGIN = 128;
constexpr uint64_t LINE_END_BYTES = 2;

// The temporary file a save writes: "edt" and the TTY number in five
// digits, a valid 8.3 name on every device, in the file's own directory
// (a rename stays in its directory).
constexpr char TEMP_BASE_FORMAT[] = "edt%05u";
constexpr uint32_t TEMP_BASE_SIZE = 9;
constexpr char TEMP_EXTENSION[] = "tmp";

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

bool spaceEnough_f(editSessionT *ed)
{
    char device[FILE_DEVICE_MAX + 1] = "";
    uint32_t error = 0;
    FileIfaceNameDeviceGet(ed->fileName, device, sizeof device, &error);
    const uint64_t available = error == 0 ? FileIfaceDeviceFreeSpaceGet(device, &error) : 0;
    return error == 0 && saveSpaceNeeded_f(ed) < available;
}

// The full form of the file's name and the temporary name beside it; FALSE
// when the name does not parse.
bool saveNamesMake_f(const editSessionT *ed, char *full, char *temporary)
{
    uint32_t error = 0;
    FileIfaceNameExpand(ed->fileName, full, FILE_NAME_MAX, &error);
    fileNameT parts{};
    if (error != 0 || FileIfaceNameParse(full, &parts, &error) == FALSE)
        return false;
    char base[TEMP_BASE_SIZE];
    std::snprintf(base, sizeof base, TEMP_BASE_FORMAT, static_cast<unsigned>(ed->tty));
    FileIfaceNameBuild(parts.unit, parts.device, parts.path, base, TEMP_EXTENSION, temporary,
                       FILE_NAME_MAX, &error);
    return error == 0;
}

// Writes every line, each ended by CR LF, to a new file of that name and
// closes it; the notice of a failure, or nullptr. A failed file is removed.
const char *textWrite_f(editSessionT *ed, const char *name)
{
    // A file left behind by an earlier save that did not finish is this
    // session's own.
    if (fileExists(name))
        fileDelete(name);
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_WRITE_TEXT, &file, ed->tty) != FILE_OK)
        return EDIT_OPEN_FAILED_NOTICE;
    for (editLineT *line = editLineFirst(ed); line != nullptr; line = editLineNext(ed, line)) {
        ed->saveCursor = line;
        if (fileWriteLine(line->text, file) != FILE_OK) {
            ed->saveCursor = nullptr;
            fileDiscard(file);
            return EDIT_WRITE_FAILED_NOTICE;
        }
    }
    ed->saveCursor = nullptr;
    if (fileClose(file) != FILE_OK) {
        fileDelete(name);
        return EDIT_WRITE_FAILED_NOTICE;
    }
    return nullptr;
}

// Puts the written temporary file in the place of the file; the notice of
// a failure, or nullptr. Until the file is deleted it stays as it was; after
// that the temporary file holds the whole text.
const char *fileReplace_f(const char *full, const char *temporary)
{
    if (fileExists(full) && fileDelete(full) != FILE_OK) {
        fileDelete(temporary);
        return EDIT_OPEN_FAILED_NOTICE;
    }
    if (fileRename(temporary, full) != FILE_OK)
        return EDIT_WRITE_FAILED_NOTICE;
    return nullptr;
}

}  // namespace

uint32_t editFileCheck(const char *name, uint32_t *lines)
{
    *lines = 0;
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_READ_TEXT, &file, 0) != FILE_OK)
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

bool editFileBuffersEnough(uint32_t lines)
{
    return editPoolAllows(lines / 2);
}

bool editFileLoad(editSessionT *ed)
{
    if (fileOpen(ed->fileName, FILE_OPEN_READ_TEXT, &ed->file, ed->tty) != FILE_OK) {
        ed->file = nullptr;
        return false;
    }
    if (linesLoad_f(ed))
        return true;
    editTextClear(ed);
    fileClose(ed->file);
    ed->file = nullptr;
    return false;
}

bool editFileSave(editSessionT *ed)
{
    if (ed->lineCount == 0)
        return false;
    if (!spaceEnough_f(ed)) {
        editMessageShow(ed, EDIT_NO_SPACE_NOTICE);
        return false;
    }
    if (ed->file != nullptr) {
        fileClose(ed->file);
        ed->file = nullptr;
    }
    char full[FILE_NAME_MAX + 1] = "";
    char temporary[FILE_NAME_MAX + 1] = "";
    const char *notice = EDIT_OPEN_FAILED_NOTICE;
    if (saveNamesMake_f(ed, full, temporary)) {
        notice = textWrite_f(ed, temporary);
        if (notice == nullptr)
            notice = fileReplace_f(full, temporary);
    }
    if (notice == nullptr)
        return true;
    editMessageShow(ed, notice);
    return false;
}
