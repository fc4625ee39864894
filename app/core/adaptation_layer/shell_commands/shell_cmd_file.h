// The file displays the file commands, the support display and the script
// commands share.
#pragma once

#include <cstdint>

#include "file_interface.h"
#include "utlcmd.h"

// Device number of the listing that covers every device.
inline constexpr uint32_t FILE_LIST_ALL_DEVICES = 0;

// Lists the files matching the pattern (nullptr or "" for all), on the
// device the pattern names, else on device number `device` (file-interface
// numbering, FILE_LIST_ALL_DEVICES for all): name, device, size, creation
// time and read-only mark, or "No files found". False when the listing
// could not be opened (the empty table is shown).
bool fileListShow(uint32_t handle, const char *pattern, uint32_t device);

// Shows a text file with numbered lines. A missing file, a file that is not
// of a text type and one that will not open are reported as File messages;
// false then.
bool fileTextShow(uint32_t handle, const char *name);

// Shows a file as rows of 32 bytes in hexadecimal ("%x: " offset, a space
// after every fourth byte). A missing file and one that will not open are
// reported as File messages; false then.
bool fileHexShow(uint32_t handle, const char *name);

// Shows the volume figures of a device ("flash", "nvs", "card"): label,
// total size and count of the files, used, free and total space. A device
// that is not present or not ready is reported with `title` (File 291);
// false then, and false without a message when a figure cannot be read.
bool fileVolumeShow(uint32_t handle, const char *device, const char *title);

// The parameter block of the file commands: the reset callback clears it
// and notes the output handle; the store callback files each parameter
// (one given twice is refused with common message 0). Both return 1, or 0
// when the command is refused.
int32_t fileParamsReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t fileParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t op);

// SHOW FILE [FILE=name|pattern] [DEVICE=ALL|FLASH|NVS|CARD] [PERMANENTREDIRECT]:
// lists files, shows one file by the viewer of its type, or shows the
// output redirections. 1 when the command succeeded.
int32_t fileShowCmd(cmdContextT *context, const utlCmdRecordT *record);
extern const utlCmdRecordT fileShowRecord_g;
// DELETE FILE=name|pattern, a security command: deletes the matching files
// in listing order, stopping at the preferred release file, the boot
// configuration file or an installation record. 1 when the command succeeded.
int32_t fileDeleteCmd(cmdContextT *context, const utlCmdRecordT *record);
extern const utlCmdRecordT fileDeleteRecord_g;
// RENAME source destination and COPY [hosts:]source [hosts:]destination:
// the handlers read their two names from the rest of the line. 1 when the
// command succeeded.
int32_t fileRenameCmd(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t fileCopyCmd(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// Where the names of the protected files come from: each request answers
// false when it failed (the name then protects nothing).
struct fileProtectedOpsT {
    bool (*preferredNameGet)(char *buffer, uint32_t size);   // the preferred install's release file
    bool (*bootConfigNameGet)(char *buffer, uint32_t size);  // the boot configuration file
};
// The software manager's install record and boot configuration name.
extern const fileProtectedOpsT fileProtectedOpsUnit_g;
// Replaces the name sources (nullptr puts the unit's own back).
void fileProtectedOpsSet(const fileProtectedOpsT *ops);

// The files that may not be deleted, renamed or overwritten, read once per
// command.
struct fileProtectedT {
    char preferred[FILE_NAME_MAX + 1];   // the preferred install's release file, "" none
    char bootConfig[FILE_NAME_MAX + 1];  // the boot configuration file, "" none
};
void fileProtectedRead(fileProtectedT *names);
// The File message number that protects the name from a delete
// (FILE_MSG_PREFERRED, FILE_MSG_BOOT_CONFIG, or FILE_MSG_RESERVED for the
// software manager's installation records on flash, without which the unit
// does not start), 0 when it is free.
uint32_t fileProtectedCheck(const fileProtectedT *names, const char *name);
