// The numbered text display of a file.
#include <array>

#include "shell_cmd_file.h"
#include "shim_file.h"
#include "utlmsg.h"

namespace {

// The file-type class of text files.
constexpr uint32_t TYPE_CLASS_TEXT = 2;
// The longest line shown whole; a longer one goes on as the next line.
constexpr uint32_t LINE_MAX = 1000;

bool isText_f(const char *name)
{
    uint32_t error = 0;
    const uint32_t typeClass = FileIfaceClassGet(name, &error);
    return error == 0 && typeClass == TYPE_CLASS_TEXT;
}

}  // namespace

bool fileTextShow(uint32_t handle, const char *name)
{
    if (name == nullptr || !fileExists(name)) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_FOUND);
        return false;
    }
    if (!isText_f(name)) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_TEXT);
        return false;
    }
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_READ_TEXT, &file, 0) != FILE_OK) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_OPENED);
        return false;
    }
    utlPrint(handle, "\r\nFile : %s\r\n\r\n", name);
    std::array<char, LINE_MAX + 1> line{};
    uint32_t number = 0;
    while (fileReadLine(line.data(), line.size(), file) == FILE_OK)
        utlPrint(handle, "%u:%s\r\n", ++number, line.data());
    if (number == 0)
        utlPrint(handle, "  <empty>\r\n");
    utlPrint(handle, "\r\n");
    fileClose(file);
    return true;
}
