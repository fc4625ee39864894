// The ENCO module's own messages (numbers from 256) and their printing.
#pragma once

#include <cstdint>

// Key store messages.
inline constexpr uint32_t ENCO_MSG_KEY_EXISTS = 256;
inline constexpr uint32_t ENCO_MSG_KEY_BUSY = 257;
inline constexpr uint32_t ENCO_MSG_KEY_TYPE = 258;
inline constexpr uint32_t ENCO_MSG_KEY_LENGTH = 259;
inline constexpr uint32_t ENCO_MSG_KEY_CORRUPTED = 260;
inline constexpr uint32_t ENCO_MSG_KEY_BAD_LENGTH = 261;
inline constexpr uint32_t ENCO_MSG_KEY_NO_FLASH = 262;
inline constexpr uint32_t ENCO_MSG_KEY_CREATE_ERROR = 263;
inline constexpr uint32_t ENCO_MSG_KEY_NOT_FOUND = 264;
inline constexpr uint32_t ENCO_MSG_KEY_DELETE_ERROR = 265;
inline constexpr uint32_t ENCO_MSG_KEY_FILE_ERROR = 266;
inline constexpr uint32_t ENCO_MSG_KEY_NO_TEXT_FILE = 267;
inline constexpr uint32_t ENCO_MSG_KEY_TEXT_FORMAT = 268;
inline constexpr uint32_t ENCO_MSG_KEY_TEXT_EXISTS = 269;
inline constexpr uint32_t ENCO_MSG_KEY_TEXT_CREATED = 270;
inline constexpr uint32_t ENCO_MSG_KEY_GEN_STARTED = 271;
inline constexpr uint32_t ENCO_MSG_KEY_GEN_DONE = 272;

// Command messages.
inline constexpr uint32_t ENCO_MSG_EXCLUSIVE = 273;
inline constexpr uint32_t ENCO_MSG_MUST_PRECEDE = 274;
inline constexpr uint32_t ENCO_MSG_BAD_FILE_NAME = 275;
inline constexpr uint32_t ENCO_MSG_SW_MEMORY = 276;
inline constexpr uint32_t ENCO_MSG_RSA_ONLY_TEXT = 277;
inline constexpr uint32_t ENCO_MSG_AT_STARTUP = 278;

// Common messages the commands print.
inline constexpr uint32_t ENCO_MSG_TWICE = 0;
inline constexpr uint32_t ENCO_MSG_MISSING = 7;
inline constexpr uint32_t ENCO_MSG_TOO_MANY = 8;
inline constexpr uint32_t ENCO_MSG_INTERNAL = 9;
inline constexpr uint32_t ENCO_MSG_VALUE_NOT_ALLOWED = 11;
inline constexpr uint32_t ENCO_MSG_VALUE_NOT_RECOGNISED = 31;
inline constexpr uint32_t ENCO_MSG_REQUIRES = 47;

// Common message "Operation successful".
inline constexpr uint32_t ENCO_MSG_SUCCESS = 3;

// Installs the module's table (the module's start-up).
void encoMsgInit();
// Prints module or common message `number` with its severity to the handle.
void encoMsgError(uint32_t handle, uint32_t number, ...);
void encoMsgInfo(uint32_t handle, uint32_t number, ...);
