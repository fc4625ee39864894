// The resource file loader's own parts: the bounded record reader every
// table reader uses, the table readers, the settings reader and the
// configured name.
#pragma once

#include <cstdint>

#include "guirez.h"

struct fileDescT;

// Reads records of the open file one after another, each inside the data
// area [GUI_REZ_HEADER_SIZE, dataEnd): nothing is read from the header
// onwards or from the checksum on.
struct guiRezReaderT {
    fileDescT *file;
    uint32_t dataEnd;
    uint32_t at;  // where the next record starts
};

// The end of the data area of a file whose header gives headerSize and that
// holds actualSize bytes: the checksum's start, never past the file.
uint32_t guiRezDataEnd(uint32_t headerSize, uint32_t actualSize);
// True when [offset, offset + length) lies in the data area; an empty range
// reads nothing and is valid wherever it points.
bool guiRezRangeValid(uint32_t dataEnd, uint32_t offset, uint64_t length);
// Places the reader at a table's offset; false when `count` records of at
// least `recordSize` bytes cannot fit between it and the data area's end.
bool guiRezTableStart(guiRezReaderT *reader, uint32_t offset, uint32_t count, uint32_t recordSize);
// Reads the next `length` bytes (seeking to them first); false (nothing
// usable) when they run past the data area or the read fails.
bool guiRezRecordRead(guiRezReaderT *reader, void *buffer, uint32_t length);

// Big-endian fields of a record.
uint32_t guiRezU32(const uint8_t *at);
uint16_t guiRezU16(const uint8_t *at);
// Copies a NUL-terminated text of at most `width` bytes into a buffer of
// width + 1 bytes, always terminated.
void guiRezText(char *to, const uint8_t *from, uint32_t width);

// The table readers: 0, or GUI_RESOURCE_READ_ERROR (or GUI_RESOURCE_NO_MAIN
// for a page table without "MAIN"). Each reads from `offset` `count`
// records into guiMain_g's list.
uint32_t guiRezFilesRead(guiRezReaderT *reader, uint32_t offset, uint32_t count);
uint32_t guiRezPagesRead(guiRezReaderT *reader, uint32_t offset, uint32_t count);
uint32_t guiRezElementsRead(guiRezReaderT *reader, uint32_t offset, uint32_t count);
uint32_t guiRezGlobalsRead(guiRezReaderT *reader, uint32_t offset, uint32_t count);
// Reads one variable record: a page variable (with a data message for a
// file variable and the length checks of the initial value) or a global
// one. Sets *variable, or returns GUI_RESOURCE_READ_ERROR with nothing kept.
uint32_t guiRezVariableRead(guiRezReaderT *reader, bool page, guiVariableT **variable);
// A new empty variable list (matched by number or by name).
utlListT guiRezVariableListCreate();
// Reads the settings file named in the header into guiMain_g's settings.
void guiRezSettingsRead(guiRezReaderT *reader, const char *name);

// Creates the table lists of guiMain_g that do not exist yet.
void guiRezListsCreate();

// The configured name: the running install's resource file.
const char *guiRezConfiguredName();
void guiRezConfiguredNameSet(const char *name);
// The open handle's data area end (0 when no file is open).
uint32_t guiRezOpenDataEnd();
