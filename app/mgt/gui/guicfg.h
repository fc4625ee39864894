// "config.gui": the web GUI's own state kept across restarts, apart from
// the configuration script: the logged-in client addresses, the values of
// the non-volatile global variables and one option word for the next start.
#pragma once

#include <cstdint>

inline constexpr char GUI_CONFIG_FILE_NAME[] = "config.gui";
inline constexpr uint32_t GUI_CONFIG_VERSION = 1;
inline constexpr uint32_t GUI_CONFIG_OPTION_AT = 20;
// A name length (NUL included) above this is no variable of a resource file.
inline constexpr uint32_t GUI_CONFIG_NAME_MAX = 22;
// Larger files are not read.
inline constexpr uint32_t GUI_CONFIG_FILE_MAX = 65536;

// Writes the file whole from guiMain_g's logged-in clients and the
// non-volatile global variables, with the option word (the first argument
// is ignored). 1 written; 0 failed or the file would be larger than
// GUI_CONFIG_FILE_MAX, and the old file is left as it was.
uint32_t guiConfigFileWrite(uint32_t ignored, uint32_t optionWord);
// Reads the file back into the GUI's state: the clients join guiMain_g's
// logged-in list and the non-volatile global variables take their saved
// values; *writtenFlag = 0 and *noticeWord = the option word read (0 when
// none is). A missing file or one of another version changes nothing and
// returns 0. A file that does not parse whole (a name length above 22, a
// count or a length that runs past the file, a text whose last stored byte
// is not its NUL) changes nothing and returns the message
// 0x10E ("Error reading config.gui file"); an entry whose number, name or
// type matches no non-volatile global variable, or whose value does not fit
// it, is skipped and the message 0x10F ("Mismatched variables ...") is
// returned once the others are restored; else 0.
uint32_t guiConfigFileRead(uint32_t *writtenFlag, uint32_t *noticeWord);
