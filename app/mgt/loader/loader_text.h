// The text-form installer of release-type files (releases, patches, their
// compressed forms, dumps, boot code): the received text is read line by
// line from the loader's data queue, the header lines are checked, the
// S-records are converted to binary and a file image is written into the
// destination (an NVS block or a flash file), its header last. The loader's
// service runs one step per pass, by its work bits; a failure ends the load
// through loaderLoadAbort with the loader's message and the partly written
// image is deleted.
//
// Image layout, big-endian: the 24-byte header (loaderImageHeaderT); the
// segments in file order, each a 12-byte segment header {index from 0,
// start address, length} followed by its data and zero bytes up to the
// next multiple of 4; then a 32-bit trailer word equal to the type.
#pragma once

#include <cstdint>

#include "loader_transfer.h"
#include "shim_file.h"
#include "shim_nvs.h"

// This system's model number and the code its text-form files carry on
// their MODEL line (the board's model code).
inline constexpr uint32_t LOADER_MODEL_NUMBER = 9;
inline constexpr char LOADER_MODEL_CODE[] = "QL24";

// Line buffer: at most 519 characters and the CR.
inline constexpr uint32_t LOADER_LINE_SIZE = 520;
// Data bytes one S-record may carry.
inline constexpr uint32_t LOADER_SRECORD_DATA_MAX = 252;
inline constexpr uint32_t LOADER_IMAGE_HEADER_SIZE = 24;
inline constexpr uint32_t LOADER_SEGMENT_HEADER_SIZE = 12;
inline constexpr uint32_t LOADER_TRAILER_SIZE = 4;

// The NVS blocks of release files: block id 56, creator code 33; the NVS
// directory is index 0, a record table of 20-byte records {15-character
// name and NUL, 32-bit big-endian block index}; images take the indexes
// from 1 upwards.
inline constexpr uint32_t LOADER_NVS_BLOCK_ID = NVS_BLOCK_ID_PKG2;
inline constexpr uint32_t LOADER_NVS_CREATOR = NVS_CREATOR_LOAD;
inline constexpr uint32_t LOADER_NVS_DIR_INDEX = 0;
inline constexpr uint32_t LOADER_NVS_DIR_NAME_SIZE = 16;
inline constexpr uint32_t LOADER_NVS_DIR_RECORD_SIZE = 20;
inline constexpr uint32_t LOADER_NVS_NAME_MAX = LOADER_NVS_DIR_NAME_SIZE - 1;

// TYPE values.
inline constexpr uint32_t LOADER_TYPE_RELEASE = 1;
inline constexpr uint32_t LOADER_TYPE_PATCH = 2;
inline constexpr uint32_t LOADER_TYPE_CONFIG = 3;
inline constexpr uint32_t LOADER_TYPE_ZRELEASE = 4;
inline constexpr uint32_t LOADER_TYPE_ZPATCH = 5;
inline constexpr uint32_t LOADER_TYPE_DMP = 6;
inline constexpr uint32_t LOADER_TYPE_ZDMP = 7;
inline constexpr uint32_t LOADER_TYPE_EDMP = 8;
inline constexpr uint32_t LOADER_TYPE_DDO = 9;
inline constexpr uint32_t LOADER_TYPE_BOOTCODE = 10;

// The image header as it lies at offset 0. SHOW PATCH prints the release
// as "%u.%u.%u-%u" from releaseMajor, releaseMinor, releaseThird, version.
struct loaderImageHeaderT {
    uint32_t type;
    uint32_t releaseMajor;
    uint16_t releaseThird;   // 0 for a two-number release: its high half of the second number
    uint16_t releaseMinor;
    uint32_t version;
    uint32_t model;
    uint32_t segmentCount;
};
void loaderImageHeaderEncode(const loaderImageHeaderT *header, uint8_t *bytes);
void loaderImageHeaderDecode(const uint8_t *bytes, loaderImageHeaderT *header);

struct loaderSegmentT {
    uint32_t index;
    uint32_t start;
    uint32_t length;
};

// One parsed S-record.
struct loaderSRecordT {
    uint8_t type;        // the digit after 'S'
    uint32_t address;
    uint32_t length;     // data bytes
    uint8_t data[LOADER_SRECORD_DATA_MAX];
};

struct loaderTextT;

// The operations of one kind of destination. Each returns 0 or the loader
// message that ends the load; seek and write are only called inside the
// SIZE bound. remove deletes whatever create made.
struct loaderDestOpsT {
    uint32_t (*create)(loaderTextT *text);
    uint32_t (*seek)(loaderTextT *text, uint32_t position);
    uint32_t (*write)(loaderTextT *text, const uint8_t *data, uint32_t length);
    uint32_t (*finish)(loaderTextT *text);
    void (*remove)(loaderTextT *text);
};
extern const loaderDestOpsT loaderDestNvsOps_g;
extern const loaderDestOpsT loaderDestFlashOps_g;

// The installer's state.
struct loaderTextT {
    char line[LOADER_LINE_SIZE];
    uint16_t lineLength;
    // Header-seen flags.
    uint8_t typeSeen;
    uint8_t releaseSeen;
    uint8_t modelSeen;
    uint8_t sizeSeen;
    uint8_t versionSeen;
    uint16_t inCode;             // set by STARTCODE
    uint16_t flashBusy;          // a flash create or write is in progress
    loaderImageHeaderT header;
    uint32_t trailer;
    loaderSegmentT segment;      // the current segment
    uint32_t expectedSize;       // SIZE
    uint32_t writePosition;
    uint32_t nextAddress;
    uint32_t segmentHeaderPosition;
    uint32_t padPosition;        // the position before padding
    uint8_t dataSeen;            // the image holds data already
    loaderSRecordT record;       // the last S-record
    uint8_t codeEnded;           // ENDCODE seen
    uint8_t lastTaken;           // the data's last chunk has been used up
    uint8_t dataEnded;           // the end of the data has been dealt with
    // Destination.
    uint32_t destination;        // LOADER_DEVICE_*
    char fileName[FILE_NAME_MAX + 1];
    const loaderDestOpsT *ops;   // by the destination; a caller's own for tests
    void *destContext;           // the caller's own destination's state
    uint8_t created;             // the destination exists
    uint32_t position;           // where the next destination write lands
    nvsBlockT nvsBlock;
    fileLoaderFileT *flashFile;
    uint32_t flashWriteLength;
    uint32_t flashMessage;       // the message of a failed flash create
    // The outcome of the last step.
    uint32_t work;               // work bits it raised
    uintptr_t messageArgs[3];    // the arguments of the message that ends the load
};
extern loaderTextT loaderText_g;

// Engine calls.
//
// At the start of every load or upload (and so at every LOAD, UPLOAD, SNMP
// or GUI start): clears the header-seen, in-code and flash-busy flags and
// the image state, and takes the destination (LOADER_DEVICE_*) and its file
// name for the installer.
void loaderTextLoadStart(uint32_t destination, const char *fileName);
// True while a flash create or write is in progress: no installer step runs.
bool loaderTextBusy();

// Service steps, one per work bit; the service clears the bit first. Each
// sets the bits of the next steps in loaderWork_g, or ends the load.
// After ENDCODE the trailer step waits for the end of the data (the last
// chunk used up), so that every line of the file has been checked first.
void loaderLineStep();      // 0x1: one line built and processed; 0x1 cleared when the queue runs dry
void loaderPad();           // 0x100
void loaderSegmentNext();   // 0x4
void loaderTrailerWrite();  // 0x8
void loaderHeaderWrite();   // 0x10
void loaderDestFinish();    // 0x40, sets 0x80 when the image is complete
// Deletes the partly written image of a failed load; nothing when none was
// created.
void loaderDestDelete();
// The flash writer's completion callback (fileLoaderDoneT), its context
// the installer's state: clears the flash-busy flag and keeps the outcome
// (0, or 262, 259 or 271) for the create, which ends the load on a failure.
void loaderFlashWriteDone(uint32_t event, void *context, uint32_t status);

// The installer's steps on a state record of the caller's, for the service
// steps above and for tests: 0, or the loader message that ends the load.
// Work bits raised go to text->work.
//
// Builds one line into text->line from the chunks of the loader's data
// queue, oldest first: LOADER_LINE_COMPLETE with the chunks it used up
// freed (loaderChunkFree) and a chunk used in part moved past the line;
// LOADER_LINE_DRY when the queue ran out first (the chunks stay as they
// were, to build the line again once more data have come);
// LOADER_LINE_TOO_LONG for a line beyond the buffer, or one spanning so
// many bytes (comments and dropped bytes included) that it could hold the
// queue full.
inline constexpr uint32_t LOADER_LINE_COMPLETE = 0;
inline constexpr uint32_t LOADER_LINE_DRY = 1;
inline constexpr uint32_t LOADER_LINE_TOO_LONG = 2;
uint32_t loaderLineBuild(loaderTextT *text);
// Processes one complete line of length bytes (its CR included).
uint32_t loaderLineProcess(loaderTextT *text, const char *line, uint32_t length);
// The end of the data: the trailer step (0x8) after ENDCODE, else 265
// (264 when a header line is missing). Once only.
uint32_t loaderTextDataEnd(loaderTextT *text);
uint32_t loaderTextPad(loaderTextT *text);
uint32_t loaderTextSegmentNext(loaderTextT *text);
uint32_t loaderTextTrailerWrite(loaderTextT *text);
uint32_t loaderTextHeaderWrite(loaderTextT *text);
uint32_t loaderTextFinish(loaderTextT *text);
void loaderTextDelete(loaderTextT *text);
// Parses the line as an S-record: true with the record filled, false for a
// bad record.
bool loaderSRecordParse(const char *line, uint32_t length, loaderSRecordT *record);

// The NVS directory.
//
// The block index recorded for the name (matched without regard to case),
// 0 when none.
uint32_t loaderNvsDirExists(const char *name);
// Records {name, index}: a record of the same name or block index is
// stale and rewritten in place, else the first free slot or the end of the
// table takes it; the directory is created when absent. 0, or an NVS
// status.
uint32_t loaderNvsDirAdd(const char *name, uint32_t index);
// Walks the records in use: set *cursor to 0, then each call gives the next
// name (LOADER_NVS_DIR_NAME_SIZE bytes) and index: 0, NVS_NOT_FOUND at the
// end or when there is no directory, NVS_ERROR.
uint32_t loaderNvsDirNext(uint32_t *cursor, char *name, uint32_t *index);
// Marks the name's record free: 0, NVS_NOT_FOUND, NVS_ERROR.
uint32_t loaderNvsDirRemove(const char *name);
