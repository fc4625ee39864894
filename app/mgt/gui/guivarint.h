// What the variable store's files share: the value kinds a form fills, the
// scan of a submitted value for control characters, and the file names of
// uploads.
#pragma once

#include <cstdint>

#include "guirez.h"

struct httpParamT;

// Variable types besides GUI_VARIABLE_FILE and GUI_VARIABLE_LIST.
inline constexpr uint8_t GUI_VARIABLE_NONE = 0;
inline constexpr uint8_t GUI_VARIABLE_TEXT = 1;
inline constexpr uint8_t GUI_VARIABLE_NETMASK = 4;
inline constexpr uint8_t GUI_VARIABLE_NUMBER = 8;
inline constexpr uint8_t GUI_VARIABLE_NUMBER_2 = 9;
// 1 for the types whose value is a text (1, 4, 8, 9).
uint32_t guiVarIsText(uint8_t type);

// 1 when a byte of the parameter's value is a control character (0x00 to
// 0x1F) or DEL: such a value could end a command line or start another, so
// no text or list variable takes it.
uint32_t guiVarValueHasControl(const httpParamT *param);

// The longest file name of an upload that comes with its contents apart.
inline constexpr uint32_t GUI_UPLOAD_NAME_MAX = 37;
// The file name an upload gives (out holds GUI_FILE_VARIABLE_NAME_WIDTH + 1
// bytes): the value itself when the contents came apart (cut to
// GUI_UPLOAD_NAME_MAX; *tooLong set when it had more), else the name at the
// start of the value (guiFileNameExtract). The name's length.
uint32_t guiVarUploadName(const httpParamT *param, char *out, uint32_t *tooLong);
// 1 when the name is a bare file name of this unit's flash: no "..", no
// "/" or backslash, no device but "flash:".
uint32_t guiVarNameIsBare(const char *name);
