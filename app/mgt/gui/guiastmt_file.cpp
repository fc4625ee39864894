// The action statements that write files: WRITE_FILE (the command buffer's
// lines), CREATE_CONFIG (a configuration file through the command queue),
// SAVE_FILE_VARIABLE (an uploaded file) and WRITE_CONFIG_GUI.
#include <array>
#include <cstring>
#include <strings.h>

#include "gui.h"
#include "guiastmtint.h"
#include "guicbuf.h"
#include "guicfg.h"
#include "guicmdrun.h"
#include "guimain.h"
#include "guirez.h"
#include "guivar.h"
#include "shim_file.h"
#include "shim_file_replace.h"
#include "sysmod.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t SEVERITY_INFO_f = 1;
constexpr uint32_t SEVERITY_ERROR_f = 3;
// The command queue's handle for the GUI's own commands.
constexpr uint32_t GUI_TTY_f = 9;
constexpr char CONFIG_EXTENSION_f[] = ".cfg";

// The first bytes of an existing file (mode 1 keeps them): 1 read, 0 the
// file would not open or read.
uint32_t keptBytesRead_f(const char *name, std::array<char, GUI_WRITE_FILE_KEPT> *kept, uint32_t *count)
{
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_READ, &file, 0) != FILE_OK)
        return 0;
    uint32_t size = fileSizeGet(file);
    if (size > kept->size())
        size = static_cast<uint32_t>(kept->size());
    *count = 0;
    const int32_t status = size != 0 ? fileRead(kept->data(), size, count, file) : FILE_OK;
    fileClose(file);
    return status == FILE_OK && *count == size ? 1 : 0;
}

// The kept bytes, then every line of the command buffer with CR LF, into
// the open file: 1, or 0 at the first write that fails.
uint32_t contentsWrite_f(fileDescT *file, const char *kept, uint32_t keptCount)
{
    if (keptCount != 0 && fileWrite(kept, keptCount, file) != FILE_OK)
        return 0;
    const uint32_t lines = guiCmdBufferLineCount();
    for (uint32_t k = 0; k < lines; ++k)
        if (fileWriteLine(guiCmdBufferLineGet(k), file) != FILE_OK)
            return 0;
    return 1;
}

// The file is written beside its old self and takes its name only when
// complete, so a write that fails leaves the old file as it was.
void fileWrite_f(const char *name, uint8_t mode)
{
    const bool exists = fileExists(name);
    if (exists && mode == GUI_WRITE_FILE_CREATE)
        return;
    std::array<char, GUI_WRITE_FILE_KEPT> kept{};
    uint32_t keptCount = 0;
    if (exists && mode == GUI_WRITE_FILE_APPEND && keptBytesRead_f(name, &kept, &keptCount) == 0)
        return;
    fileReplaceT replace{};
    fileDescT *file = nullptr;
    if (!fileReplacePrepare(name, &replace) ||
        fileOpen(replace.temporary, FILE_OPEN_WRITE | FILE_OPEN_KEEP_EMPTY, &file, 0) != FILE_OK)
        return;
    const uint32_t written = contentsWrite_f(file, kept.data(), keptCount);
    const bool closed = fileClose(file) == FILE_OK;
    if (written == 0 || !closed || !fileReplaceCommit(&replace)) {
        fileReplaceAbandon(&replace);
        return;
    }
    guiCmdBufferClear();
}

// A name a form filled in may name only a configuration file the file
// store takes: no wildcard, no bad character, the ".cfg" extension.
bool configNameValid_f(const char *name)
{
    const size_t length = std::strlen(name);
    const size_t extension = sizeof CONFIG_EXTENSION_f - 1;
    return fileNameCheck(name) == 0 && length > extension &&
           strcasecmp(name + length - extension, CONFIG_EXTENSION_f) == 0;
}

void callResultSet_f(uint32_t value)
{
    utlSnprint(guiMain_g.callResultText, sizeof guiMain_g.callResultText, "%u", value);
}

}  // namespace

void guiAStmtWriteFile(guiPageRunT *run)
{
    char name[GUI_FILE_OPERAND_MAX + 1];
    uint8_t mode = 0;
    if (guiCodeFileName(run, name) == 0)
        return;
    if (guiCodeByte(run->reader, &mode) == 0) {
        guiRunDataError(run);
        return;
    }
    if (guiRunActive(run) && guiCmdBufferRefused() == 0)
        fileWrite_f(name, mode);
}

void guiAStmtCreateConfig(guiPageRunT *run)
{
    char operand[GUI_FILE_OPERAND_MAX + 1];
    uint8_t kind = 0;
    if (guiCodeFileName(run, operand) == 0)
        return;
    if (guiCodeByte(run->reader, &kind) == 0) {
        guiRunDataError(run);
        return;
    }
    if (!guiRunActive(run))
        return;
    // The installations keep no configuration file names of their own:
    // kinds 1 and 2 name none, and the command refuses the empty name.
    char name[FILE_NAME_MAX + 1] = {};
    if (kind == GUI_CREATE_CONFIG_NAMED) {
        // A value MAKE_COMMAND refused may have been the name.
        if (guiCmdBufferRefused() != 0)
            return;
        const char *line = guiCmdBufferLineGet(0);
        if (line != nullptr && line[0] != '\0') {
            if (std::strlen(line) > FILE_NAME_MAX || !configNameValid_f(line))
                return;
            std::strcpy(name, line);
            guiCmdBufferClear();
        } else {
            std::strcpy(name, operand);
        }
    }
    char command[FILE_NAME_MAX + 16];
    utlSnprint(command, sizeof command, "create conf=%s", name);
    guiRunCommand(GUI_TTY_f, command, 1);
}

void guiAStmtSaveFileVariable(guiPageRunT *run)
{
    guiInsertSpecT insert{};
    if (guiCodeInsert(run->reader, &insert) == 0) {
        guiRunDataError(run);
        return;
    }
    if (!guiRunActive(run))
        return;
    // The variable's stored name is the uploaded file's bare name; the
    // write refuses one that leaves the flash's top directory.
    callResultSet_f(guiVariableFileWrite(&insert, nullptr));
}

void guiAStmtWriteConfigGui(guiPageRunT *run)
{
    (void)run;
    if (guiConfigFileWrite(0, guiMain_g.optionWord) == 1) {
        guiCommandResponse(0, SEVERITY_INFO_f, GUI_MODULE_ID, 0, "Write config.gui succeded");
        guiMain_g.configWritten = 1;
    } else {
        guiCommandResponse(0, SEVERITY_ERROR_f, GUI_MODULE_ID, 0, "Write config.gui failed");
    }
}
