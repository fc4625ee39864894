// Saving a script: the lines go to a temporary file on the script's own
// device and directory; only when all of it is written does that file take
// the script's name, so a full device or a write error leaves the script
// file as it was.
#include <cstring>

#include "scrint.h"
#include "shim_file.h"

namespace {

constexpr char TEMPORARY_NAME[] = "scrsave.tmp";
// Characters that end a device or directory part of a name.
constexpr char PATH_SEPARATORS[] = ":/\\";

// The temporary name beside `name`: its device and directory, then TEMPORARY_NAME.
std::string temporaryName_f(const char *name)
{
    size_t prefix = 0;
    for (size_t i = 0; name[i] != '\0'; ++i) {
        if (std::strchr(PATH_SEPARATORS, name[i]) != nullptr)
            prefix = i + 1;
    }
    return std::string(name, prefix) + TEMPORARY_NAME;
}

// Writes every line into the file `name`; the file status of the first
// step that failed, FILE_OK when all went.
int32_t linesWrite_f(const scrFileOpsT *ops, const scrScriptT *script, const char *name)
{
    fileDescT *file = nullptr;
    if (const int32_t opened = ops->open(name, SCR_OPEN_WRITE, &file); opened != FILE_OK || file == nullptr)
        return opened != FILE_OK ? opened : FILE_FAILED;
    int32_t status = FILE_OK;
    for (const std::string &line : script->lines) {
        if (status = ops->writeLine(line.c_str(), file); status != FILE_OK)
            break;
    }
    const int32_t closed = ops->close(file);
    return status != FILE_OK ? status : closed;
}

}  // namespace

int32_t scrScriptSave(const scrScriptT *script)
{
    if (script == nullptr || script->lines.empty())
        return FILE_FAILED;
    const scrFileOpsT *ops = scrFileOpsGet();
    const std::string temporary = temporaryName_f(script->name);
    // A temporary file left by an interrupted save is stale.
    if (ops->exists(temporary.c_str()))
        ops->remove(temporary.c_str());
    if (const int32_t written = linesWrite_f(ops, script, temporary.c_str()); written != FILE_OK) {
        if (ops->exists(temporary.c_str()))
            ops->remove(temporary.c_str());
        return written;
    }
    // The rename wants the target gone; the new contents are complete by now.
    if (ops->exists(script->name)) {
        if (const int32_t removed = ops->remove(script->name); removed != FILE_OK) {
            ops->remove(temporary.c_str());
            return removed;
        }
    }
    const int32_t renamed = ops->rename(temporary.c_str(), script->name);
    // A name the device refuses (a reserved one) keeps no temporary file.
    if (renamed != FILE_OK)
        ops->remove(temporary.c_str());
    return renamed;
}
