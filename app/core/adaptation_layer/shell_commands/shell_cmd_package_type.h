// The value types of release-file and release-version parameters: custom
// parsers of the command-line parser (parameter type 10) that check a value
// and hand it to the command's store callback, and their help texts (a
// descriptor that uses a parser gives its text as the value help).
#pragma once

#include <cstdint>

#include "utlcmd.h"

// The parser's parameter type of custom parsers.
inline constexpr uint8_t PKG_PARAM_TYPE_CUSTOM = 10;

// What a file parameter wants, in its descriptor's flags above the parser's
// own bits: any release file (not an update or resource file), a package
// file (".pkg") or an update file (".upd"). A resource-file parameter wants
// ".rez" (or the older ".rsc") by its own parser.
inline constexpr uint32_t PKG_WANTS_RELEASE = 0;
inline constexpr uint32_t PKG_WANTS_PACKAGE = 0x100;
inline constexpr uint32_t PKG_WANTS_UPDATE = 0x200;

inline constexpr char PKG_FILE_NAME_HELP[] =
    "a valid filename of the form device:filename.type, where device is optional.  The type must be pkg";
inline constexpr char PKG_FILE_NAME_OR_ANY_HELP[] =
    "a valid filename of the form device:filename.type, where device is optional. The type must be pkg";
inline constexpr char PKG_RESOURCE_NAME_HELP[] =
    "a valid filename of the form device:filename.type, where device is optional.  The type must be rez";
inline constexpr char PKG_VERSION_HELP[] = "a set of three dot-separated numbers (e.g. 2.6.2)";

// A release file: a plain file name (device optional, no wildcard) of the
// type the descriptor wants; stored as text, with the descriptor's length
// limits. System messages 286 (bad name) and 312 (wrong type).
int32_t pkgFileNameType(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item);
// The word ANY (stored as its text), or a release file as pkgFileNameType.
int32_t pkgFileNameOrAnyType(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item);
// The word NONE (stored as its text), or a GUI resource file (".rez", or
// the older ".rsc").
int32_t pkgResourceNameType(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item);
// Three dot-separated decimal numbers, stored as a pkgVersionT.
int32_t pkgVersionType(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item);

struct pkgVersionT {
    uint32_t major;
    uint32_t minor;
    uint32_t patch;
};

// True when the stored text is the word of pkgFileNameOrAnyType (ANY) or of
// pkgResourceNameType (NONE), without regard to case.
bool pkgValueIsAny(const char *text);
bool pkgValueIsNone(const char *text);
