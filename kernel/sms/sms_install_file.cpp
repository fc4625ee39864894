// The installation records' file access through the kernel's file client:
// FileServer transactions, and FallbackServer ones for "<fb>" names.
#include <cstring>

#include "file_interface.h"
#include "sms_install_int.h"
#include "sms_package.h"

namespace {

uint32_t read_f(const char *name, uint8_t *buffer, uint32_t capacity, uint32_t *length)
{
    *length = 0;
    if (!FileIfaceNameIsFallback(name) && !FileIfaceExists(name, nullptr))
        return SMS_INSTALL_STATUS_NO_FILE;
    const fileHandleT handle = FileIfaceRoutedOpen(name, FILE_MODE_READ, nullptr);
    if (FileIfaceRoutedHandleIsInvalid(handle))
        return SMS_INSTALL_STATUS_FILE;
    // A short read is the end of the file; a failure that moved nothing is an error.
    BOOL failed = FALSE;
    while (*length < capacity) {
        const uint32_t asked = capacity - *length;
        const uint32_t got = FileIfaceRoutedRead(handle, buffer + *length, asked, nullptr);
        *length += got;
        if (got == 0 && FileIfaceLastStatusGet() != FILE_STATUS_SUCCESS)
            failed = TRUE;
        if (got < asked)
            break;
    }
    if (!FileIfaceRoutedClose(handle, nullptr))
        failed = TRUE;
    return failed ? SMS_INSTALL_STATUS_FILE : SMS_STATUS_SUCCESS;
}

uint32_t write_f(const char *name, const uint8_t *bytes, uint32_t length)
{
    const fileHandleT handle = FileIfaceOpen(name, FILE_MODE_WRITE | FILE_MODE_CREATE, nullptr);
    if (FileIfaceHandleIsInvalid(handle))
        return SMS_INSTALL_STATUS_FILE;
    const uint32_t written = FileIfaceWrite(handle, bytes, length, nullptr);
    const BOOL closed = FileIfaceClose(handle, nullptr);
    return written == length && closed ? SMS_STATUS_SUCCESS : SMS_INSTALL_STATUS_FILE;
}

uint32_t delete_f(const char *name)
{
    if (!FileIfaceExists(name, nullptr))
        return SMS_INSTALL_STATUS_NO_FILE;
    return FileIfaceDelete(name, nullptr) ? SMS_STATUS_SUCCESS : SMS_INSTALL_STATUS_FILE;
}

BOOL exists_f(const char *name)
{
    if (FileIfaceNameIsFallback(name))
        return FileIfaceRoutedSizeGet(name, nullptr) > 0 ? TRUE : FALSE;
    return FileIfaceExists(name, nullptr);
}

// Drops the line end the text mode may leave.
void lineEndDrop_f(char *line)
{
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        line[--length] = '\0';
}

uint32_t lineRead_f(const char *name, char *buffer, uint32_t size)
{
    buffer[0] = '\0';
    if (!FileIfaceExists(name, nullptr))
        return SMS_INSTALL_STATUS_NO_FILE;
    const fileHandleT handle = FileIfaceTextOpen(name, FILE_MODE_READ, nullptr);
    if (FileIfaceTextHandleIsInvalid(handle))
        return SMS_INSTALL_STATUS_FILE;
    FileIfaceTextLineRead(handle, buffer, size - 1, nullptr);
    const BOOL read = FileIfaceLastStatusGet() == FILE_STATUS_SUCCESS ? TRUE : FALSE;
    const BOOL closed = FileIfaceTextClose(handle, nullptr);
    buffer[size - 1] = '\0';
    lineEndDrop_f(buffer);
    if (!read || !closed) {
        buffer[0] = '\0';
        return SMS_INSTALL_STATUS_FILE;
    }
    return SMS_STATUS_SUCCESS;
}

uint32_t lineWrite_f(const char *name, const char *text)
{
    const fileHandleT handle =
        FileIfaceTextOpen(name, FILE_MODE_WRITE | FILE_MODE_CREATE, nullptr);
    if (FileIfaceTextHandleIsInvalid(handle))
        return SMS_INSTALL_STATUS_FILE;
    const BOOL written = FileIfaceTextLineWrite(handle, text, nullptr);
    const BOOL closed = FileIfaceTextClose(handle, nullptr);
    return written && closed ? SMS_STATUS_SUCCESS : SMS_INSTALL_STATUS_FILE;
}

void consoleWrite_f(const char *text)
{
    SmsStartupPrint(text);
}

}  // namespace

const smsInstallFileOpsT smsInstallFileClientOps_g = {
    read_f, write_f, delete_f, exists_f, lineRead_f, lineWrite_f, consoleWrite_f,
};
