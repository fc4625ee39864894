// The login text: the lines of "/login.txt" printed to a session above its
// login prompt.
#include <array>

#include "file_interface.h"
#include "shim_file.h"
#include "utlprint.h"

namespace {

constexpr uint32_t READ_CHUNK = 256;

// The lines of one open file, read in chunks.
struct lineReaderT {
    fileHandleT handle;
    std::array<char, READ_CHUNK> chunk;
    uint32_t length;
    uint32_t next;
    bool ended;
};

// The next byte of the file; false at its end or on a read error.
bool byteNext_f(lineReaderT *reader, char *byte)
{
    if (reader->next == reader->length) {
        if (reader->ended)
            return false;
        reader->length = FileIfaceRead(reader->handle, reader->chunk.data(), READ_CHUNK, nullptr);
        reader->next = 0;
        reader->ended = reader->length < READ_CHUNK;
        if (reader->length == 0)
            return false;
    }
    *byte = reader->chunk[reader->next++];
    return true;
}

// The next line without its LF and with every CR dropped, cut at the
// buffer's size; false when no byte at all was left.
bool lineRead_f(lineReaderT *reader, std::array<char, FILE_LINE_SIZE> *line)
{
    uint32_t stored = 0;
    bool any = false;
    char byte = 0;
    while (stored < line->size() - 1 && byteNext_f(reader, &byte)) {
        any = true;
        if (byte == '\n')
            break;
        if (byte != '\r')
            (*line)[stored++] = byte;
    }
    (*line)[stored] = '\0';
    return any;
}

}  // namespace

void fileLoginTextPrint(uint32_t session)
{
    if (FileIfaceExists(FILE_LOGIN_TEXT_NAME, nullptr) == FALSE)
        return;
    lineReaderT reader{};
    reader.handle = FileIfaceOpen(FILE_LOGIN_TEXT_NAME, FILE_MODE_READ, nullptr);
    if (FileIfaceHandleIsInvalid(reader.handle) != FALSE)
        return;
    std::array<char, FILE_LINE_SIZE> line{};
    utlPrint(session, "\r\n");
    while (lineRead_f(&reader, &line))
        utlPrint(session, "%s\r\n", line.data());
    utlPrint(session, "\r\n");
    FileIfaceClose(reader.handle, nullptr);
}
