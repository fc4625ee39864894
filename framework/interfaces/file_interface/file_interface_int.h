// Internals of the file client shared by its files: the interface state, the
// last status, and the request machinery every operation goes through.
#pragma once

#include <array>

#include "file_interface.h"
#include "svr_api.h"
#include "utl_wire.h"

// Interface state, written by FileInterfaceInitialise.
extern const svrClientApiV1T *fileIfaceApiPt_g;
extern svrHandleT fileIfaceHandle_g;
extern BOOL fileIfaceInitialised_g;

// The last status of the AddressSpace.
extern fileStatusT fileIfaceLastStatus_g;

// A new request message; a creation failure is an assertion.
svrHandleT FileIfaceMsgCreate();
// TRUE when every element was added (built). Otherwise closes the message
// and refuses the operation with code 4: the caller's text does not fit in
// a message.
BOOL FileIfaceMsgBuilt(svrHandleT message, BOOL built, uint32_t *errorWord);

// Runs one two-way blocking transaction: sends the message and returns the
// reply (the caller closes it). A failed start, send or receive is the fatal
// trap UTL_TRAP_SERVER_CONNECTION_LOST; 0 is returned should the trapped
// thread go on.
svrHandleT FileIfaceTransact(uint16_t primitive, svrHandleT message);

// The common request: the non-NULL strings as string elements, then the
// non-NULL structures as structure elements, in that order; the reply's
// status goes into *status (code 1 when no reply came) and its result
// structure, when result is given, into the zeroed result buffer (at most
// resultLength bytes). Returns the framework status of taking the result (0
// when none was asked for, 15 when it was longer than resultLength).
svrStatusT FileIfaceRequest(uint16_t primitive, const char *string1, const char *string2,
                            const void *structure1, uint32_t length1, const void *structure2,
                            uint32_t length2, void *result, uint32_t resultLength,
                            fileStatusT *status);

// What an operation sends through the common request. The first `strings`
// of string1, string2 must be given (a NULL one sets code 6).
struct fileRequestT {
    uint16_t primitive = 0;
    uint32_t strings = 0;
    const char *string1 = nullptr;
    const char *string2 = nullptr;
    const uint8_t *structure1 = nullptr;
    uint32_t length1 = 0;
    const uint8_t *structure2 = nullptr;
    uint32_t length2 = 0;
};

// The first step of every operation: resets the last status; before
// FileInterfaceInitialise (or after FileInterfaceUninitialise) it sets code 1,
// maps it into the error word and returns FALSE, and nothing is sent.
BOOL FileIfaceStart(uint32_t *errorWord);
// Sets the last status to the code (detail 0), maps it into the error word
// and returns FALSE: an argument the client refuses.
BOOL FileIfaceRefuse(uint32_t code, uint32_t *errorWord);
// Starts an operation and refuses it for a NULL argument (code 6); FALSE.
BOOL FileIfaceRefuseNull(uint32_t *errorWord);
// Maps the last status into the error word; TRUE when its code is 0.
BOOL FileIfaceFinish(uint32_t *errorWord);

// Resets the last status and checks a caller's list record by its list
// field (nullptr for no record): code 6 for no record, 4 for no list.
BOOL FileIfaceListRecordCheck(utlContainerT *const *list, uint32_t *errorWord);
// Releases and reopens a list record's forward iterator.
void FileIfaceListIteratorRestart(utlContainerIteratorT *iterator, utlContainerT *list);

// Each starts the operation, refuses missing strings, runs the request and
// maps the status into the error word.
// No result: TRUE when the code is 0.
BOOL FileIfaceCommand(const fileRequestT *request, uint32_t *errorWord);
// A 4-byte result (0 when the reply carried none).
uint32_t FileIfaceWordGet(const fileRequestT *request, uint32_t *errorWord);
// A 4-byte result into *result (a NULL result sets code 6); TRUE when the
// code is 0.
BOOL FileIfaceWordInto(const fileRequestT *request, uint32_t *result, uint32_t *errorWord);
// An 8-byte result, high word first.
uint64_t FileIfaceWord64Get(const fileRequestT *request, uint32_t *errorWord);
// A text result of at most size characters into buffer (size + 1 bytes); a
// NULL buffer sets code 6, a size that cannot grow by the NUL code 4.
char *FileIfaceTextGet(const fileRequestT *request, char *buffer, uint32_t size,
                       uint32_t *errorWord);
// A result image of length bytes (zeroed first); TRUE when the code is 0.
BOOL FileIfaceImageGet(const fileRequestT *request, uint8_t *image, uint32_t length,
                       uint32_t *errorWord);

// The operations on an open file named by the 12-byte reference.
BOOL FileIfaceRefCommand(uint16_t primitive, uint32_t kind, fileHandleT handle,
                         uint32_t *errorWord);
uint32_t FileIfaceRefWordGet(uint16_t primitive, uint32_t kind, fileHandleT handle,
                             uint32_t *errorWord);
// The open of both kinds: kind FILE_KIND_BINARY or FILE_KIND_TEXT.
fileHandleT FileIfaceOpenRequest(const char *name, uint32_t mode, uint32_t kind,
                                 uint32_t *errorWord);

// The piece the server offered when it opened the file (0: none offered,
// the transfers of that file move FILE_CHUNK_SIZE chunks and name no
// piece). Set by the open, dropped by the close.
void FileIfacePieceSet(fileHandleT handle, uint32_t piece);
uint32_t FileIfacePieceGet(fileHandleT handle);
void FileIfacePieceForget(fileHandleT handle);

// A word as the image of a 4-byte structure element.
inline std::array<uint8_t, FILE_WORD_SIZE> FileWordImage(uint32_t value)
{
    std::array<uint8_t, FILE_WORD_SIZE> image{};
    UtlWirePutU32(image.data(), value);
    return image;
}
