// The file commands' own records: the parameter block SHOW FILE and DELETE
// FILE share, the reading of the two names RENAME and COPY take from the
// line, and the protection of the preferred release and boot configuration
// files.
#pragma once

#include <array>
#include <cstdint>

#include "cmd.h"
#include "file_interface.h"
#include "shell_cmd_file.h"
#include "utlcmd.h"

// Ids the parameter descriptors file their values under.
inline constexpr uint8_t FILE_PARAM_FILE = 0;
inline constexpr uint8_t FILE_PARAM_DEVICE = 1;
inline constexpr uint8_t FILE_PARAM_PERMANENT = 2;
inline constexpr uint32_t FILE_PARAM_COUNT = 3;
// The longest FILE value.
inline constexpr uint32_t FILE_PARAM_NAME_MAX = 255;

// One command line's parameters; cleared by fileParamsReset.
struct fileParamsT {
    uint32_t handle;  // the command's output handle
    std::array<uint8_t, FILE_PARAM_COUNT> seen;
    char file[FILE_PARAM_NAME_MAX + 1];
    uint32_t device;  // file-interface device number, FILE_LIST_ALL_DEVICES for all
};

// The block of the line the context runs.
fileParamsT *fileParamsGet(cmdContextT *context);

// The parameter descriptors of SHOW FILE and DELETE FILE.
extern const utlCmdParamT fileShowParams_g[];
extern const utlCmdParamT fileDeleteParams_g[];

// The two names RENAME and COPY read from the rest of their line.
struct fileWordsT {
    char source[FILE_NAME_MAX + 1];
    char destination[FILE_NAME_MAX + 1];
};
// Reads both names: FILE_MSG_NAMES_MISSING when the line holds fewer than
// two words, FILE_MSG_INVALID for a word that is not a plain word or is too
// long, 0 when both were read.
uint32_t fileWordsRead(cmdContextT *context, fileWordsT *words);

// TRUE when the name is valid to the file server, whose names never leave
// the device they name.
bool fileNameAccepted(const char *name);

// Refuses a rename or overwrite of a protected file: prints File
// FILE_MSG_WRITE_PROTECTED with the name, or FILE_MSG_RESERVED for an
// installation record; FALSE when the name is free.
bool fileProtectedRefuse(uint32_t handle, const fileProtectedT *names, const char *name);
