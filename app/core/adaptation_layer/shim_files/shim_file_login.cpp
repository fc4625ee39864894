// The login text: the lines of "/login.txt" printed to a session above its
// login prompt.
#include <array>

#include "shim_file.h"
#include "utlprint.h"

void fileLoginTextPrint(uint32_t session)
{
    if (!fileExists(FILE_LOGIN_TEXT_NAME))
        return;
    // A type not marked as editable text keeps it quiet; a failed look-up
    // does not.
    uint32_t attribute = 0;
    if (fileNameTypeGet(FILE_LOGIN_TEXT_NAME, nullptr, &attribute) == 0 && attribute == 0)
        return;
    fileDescT *file = nullptr;
    if (fileOpen(FILE_LOGIN_TEXT_NAME, FILE_OPEN_READ_TEXT, &file, 0) != FILE_OK)
        return;
    std::array<char, FILE_LINE_SIZE> line{};
    utlPrint(session, "\r\n");
    while (fileReadLine(line.data(), line.size(), file) == FILE_OK)
        utlPrint(session, "%s\r\n", line.data());
    utlPrint(session, "\r\n");
    fileClose(file);
}
