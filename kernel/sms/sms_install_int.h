// Installation records and the boot configuration choice: the four records
// (temporary, preferred, fallback, current), their files "temp.ins" and
// "prefer.ins", the configuration name files and the requests that read and
// change them. Used on the software manager's thread only.
#pragma once

#include "sms_server_int.h"

// Status values of the installation records.
inline constexpr uint32_t SMS_INSTALL_STATUS_FILE = 6;        // not opened, read or written in full
inline constexpr uint32_t SMS_INSTALL_STATUS_NO_FILE = 10;    // a named file does not exist
inline constexpr uint32_t SMS_INSTALL_STATUS_PATCH = 12;      // the patch does not fit the release
inline constexpr uint32_t SMS_INSTALL_STATUS_WRONG_KIND = 13; // the file holds another kind

inline constexpr uint32_t SMS_INSTALL_INDEX_COUNT = 4;  // temporary, preferred, fallback, current

// Field flags of a record change, in the order the fields are changed.
inline constexpr uint32_t SMS_INSTALL_FIELD_RELEASE = 1;
inline constexpr uint32_t SMS_INSTALL_FIELD_PATCH = 2;
inline constexpr uint32_t SMS_INSTALL_FIELD_GUI = 4;
inline constexpr uint32_t SMS_INSTALL_FIELD_HELP = 8;

// The files, on the default device.
inline constexpr char SMS_TEMP_INSTALL_FILE[] = "temp.ins";
inline constexpr char SMS_PREFERRED_INSTALL_FILE[] = "prefer.ins";
inline constexpr char SMS_CONFIG_FILE[] = "config.ins";
inline constexpr char SMS_TEMP_CONFIG_FILE[] = "tempconfig.ins";
inline constexpr char SMS_BOOT_CFG_FILE[] = "boot.cfg";

// How the records reach their files and the console. Every name is an
// installation or configuration file name as the records hold it.
struct smsInstallFileOpsT {
    // Reads at most capacity bytes of the file; *length the bytes read.
    // 0; 10 when the file does not exist; 6 when it did not open or read.
    uint32_t (*Read)(const char *name, uint8_t *buffer, uint32_t capacity, uint32_t *length);
    // Creates or truncates the file and writes the bytes; 0 or 6.
    uint32_t (*Write)(const char *name, const uint8_t *bytes, uint32_t length);
    // Deletes the file; 0, 10 when it does not exist, 6 when it stays.
    uint32_t (*Delete)(const char *name);
    BOOL (*Exists)(const char *name);
    // The first line of a text file, at most size - 1 characters without
    // its line end; 0, 10 or 6 as Read.
    uint32_t (*LineRead)(const char *name, char *buffer, uint32_t size);
    // Creates or truncates a text file holding the text as its only line; 0 or 6.
    uint32_t (*LineWrite)(const char *name, const char *text);
    void (*ConsoleWrite)(const char *text);
};

// What the records need of the release packages: the major version of a
// package's release description, and the image list of the current release.
struct smsInstallReleaseOpsT {
    // 0 and the major version, or the status of the failed read.
    uint32_t (*MajorGet)(const char *packageName, uint32_t *major);
    // TRUE when the image list of the release (and patch, may be empty) was built.
    BOOL (*ImageListBuild)(const char *releaseName, const char *patchName);
};

// The file client's operations (FileServer and, for "<fb>" names,
// FallbackServer); its console is the start-up session.
extern const smsInstallFileOpsT smsInstallFileClientOps_g;
// The release packages' operations: descriptions and the image list.
extern const smsInstallReleaseOpsT smsInstallPackageReleaseOps_g;

// Replace the operations (nullptr: the defaults); tests use a host directory.
void SmsInstallFileOpsSet(const smsInstallFileOpsT *ops);
void SmsInstallReleaseOpsSet(const smsInstallReleaseOpsT *ops);
const smsInstallFileOpsT *SmsInstallFileOps();
const smsInstallReleaseOpsT *SmsInstallReleaseOps();

// ---------------------------------------------------------------- records

// Copies at most 260 characters of a name into a field of SMS_FILE_NAME_SIZE
// bytes, NULs after it.
void SmsInstallNameCopy(char *field, const char *name);

// Whole-record file access: exactly 1048 bytes. Read: 10 for a missing file,
// 6 for a failed open or read or a file of another length. Every name read
// is ended with a NUL inside its field.
uint32_t SmsInstallFileRead(const char *fileName, smsInstallInfoT *record);
uint32_t SmsInstallFileWrite(const char *fileName, const smsInstallInfoT *record);

// The record of the index; nullptr for an index above 3.
smsInstallInfoT *SmsInstallRecordGet(uint32_t index);
// Fills a record: index 2 the fallback record from the boot information,
// index 0 or 1 from its file (13 when the file holds another kind). A missing
// file leaves the record cleared with its kind set. 6 for another index.
uint32_t SmsInstallRecordLoad(uint32_t index, smsInstallInfoT *record);
// Changes the flagged fields of the record of the index to the values given
// and stores the record (deleting its file when all four fields are empty).
// On failure the record is unchanged and *failedField holds the bit of the
// field that failed (0 when it was the store). 6 for an index above 3.
uint32_t SmsInstallRecordSet(uint32_t index, const smsInstallInfoT *values, uint32_t flags,
                             uint32_t *failedField);

// Phase 2's reading of the records: the current record from the boot
// selection, the boot configuration, the image list; a boot from the
// temporary installation empties it. FALSE (with the console message when
// the selected record did not load) when the boot cannot go on.
BOOL SmsInstallInfoRead();

// ---------------------------------------------------------------- configuration

// Writes a non-empty name as the only line of "config.ins", or deletes
// "config.ins" for an empty one; 0 or 6.
uint32_t SmsConfigNameSet(const char *name);
// current TRUE: the configuration this start chose, the one the running
// unit runs; FALSE: the first line of "config.ins", the one the next start
// runs (empty when it does not exist). buffer holds SMS_FILE_NAME_SIZE bytes.
uint32_t SmsConfigNameGet(BOOL current, char *buffer);
// Makes the name the boot configuration: empty clears it (TRUE), an existing
// file is taken (TRUE), a missing file leaves it as it was (FALSE).
BOOL SmsBootConfigSelect(const char *name);
// Writes the boot configuration name as the only line of "tempconfig.ins"; 0 or 6.
uint32_t SmsTempConfigWrite();
// Chooses the boot configuration: the first line of "tempconfig.ins" (which
// is then deleted), else of "config.ins", else "boot.cfg" when it exists,
// else the empty name.
void SmsBootConfigChoose();

// ---------------------------------------------------------------- requests

// Primitives 1 to 4, 21 and 22 (two-way).
void SmsInstallInfoSetHandle(svrHandleT transaction, svrHandleT request);
void SmsInstallInfoGetHandle(svrHandleT transaction, svrHandleT request);
void SmsConfigNameSetHandle(svrHandleT transaction, svrHandleT request);
void SmsConfigNameGetHandle(svrHandleT transaction, svrHandleT request);
void SmsBootKeyGetHandle(svrHandleT transaction, svrHandleT request);
void SmsSecurityModeGetHandle(svrHandleT transaction, svrHandleT request);

// ---------------------------------------------------------------- security mode

// TRUE when SMS_SECURITY_MODE_FILE holds exactly the marker text; a missing,
// unreadable, shorter, longer or different file means security mode is off.
BOOL SmsSecurityModeOn();
