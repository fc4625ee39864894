// Saving a script: the lines go to a temporary file on the script's own
// device and directory; only when all of it is written does that file take
// the script's name, so a full device or a write error leaves the script
// file as it was.
#include <cstring>

#include "scrint.h"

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

// Writes every line into the file `name`; FALSE on any failure.
bool linesWrite_f(const scrFileOpsT *ops, const scrScriptT *script, const char *name)
{
    fileDescT *file = nullptr;
    if (ops->open(name, SCR_OPEN_WRITE, &file) != 0 || file == nullptr)
        return false;
    bool written = true;
    for (const std::string &line : script->lines) {
        if (ops->writeLine(line.c_str(), file) != 0) {
            written = false;
            break;
        }
    }
    return ops->close(file) == 0 && written;
}

}  // namespace

uint32_t scrScriptSave(const scrScriptT *script)
{
    if (script == nullptr || script->lines.empty())
        return 0;
    const scrFileOpsT *ops = scrFileOpsGet();
    const std::string temporary = temporaryName_f(script->name);
    // A temporary file left by an interrupted save is stale.
    if (ops->exists(temporary.c_str()))
        ops->remove(temporary.c_str());
    if (!linesWrite_f(ops, script, temporary.c_str())) {
        if (ops->exists(temporary.c_str()))
            ops->remove(temporary.c_str());
        return 0;
    }
    // The rename wants the target gone; the new contents are complete by now.
    if (ops->exists(script->name) && ops->remove(script->name) != 0) {
        ops->remove(temporary.c_str());
        return 0;
    }
    if (ops->rename(temporary.c_str(), script->name) == 0)
        return 1;
    // A name the device refuses (a reserved one) keeps no temporary file.
    ops->remove(temporary.c_str());
    return 0;
}
