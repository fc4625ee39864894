// The GUI resource file's layout: header fields, record sizes and text
// widths, shared by the unit's loader and the tool that writes the files.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- file layout

inline constexpr uint32_t GUI_REZ_HEADER_SIZE = 116;
inline constexpr uint32_t GUI_REZ_CHECKSUM_SIZE = 4;
inline constexpr uint32_t GUI_REZ_FORMAT = 1;  // the one format this release reads

// Header fields (offsets from the start of the file).
inline constexpr uint32_t GUI_REZ_H_BUILDER = 0x00;  // 3 characters
inline constexpr uint32_t GUI_REZ_H_DAY = 0x03;
inline constexpr uint32_t GUI_REZ_H_MONTH = 0x04;
inline constexpr uint32_t GUI_REZ_H_YEAR = 0x05;       // u16
inline constexpr uint32_t GUI_REZ_H_FILE_SIZE = 0x07;  // u32, checksum included
inline constexpr uint32_t GUI_REZ_H_RELEASE = 0x0B;    // 2 characters
inline constexpr uint32_t GUI_REZ_H_TYPE = 0x0D;
inline constexpr uint32_t GUI_REZ_H_MODEL_NAME = 0x0E;  // 32 bytes, NUL-terminated
inline constexpr uint32_t GUI_REZ_H_MODEL_CODE = 0x2E;  // 4 characters; first 0 = every model
inline constexpr uint32_t GUI_REZ_H_LANGUAGE = 0x32;
inline constexpr uint32_t GUI_REZ_H_FORMAT = 0x44;
inline constexpr uint32_t GUI_REZ_H_SETTINGS_NAME = 0x45;  // 15 bytes, NUL-terminated
inline constexpr uint32_t GUI_REZ_H_PAGES = 0x54;          // u32 offset, u32 count
inline constexpr uint32_t GUI_REZ_H_ELEMENTS = 0x5C;
inline constexpr uint32_t GUI_REZ_H_FILES = 0x64;
inline constexpr uint32_t GUI_REZ_H_GLOBALS = 0x6C;

// Record sizes.
inline constexpr uint32_t GUI_REZ_PAGE_SIZE = 78;
inline constexpr uint32_t GUI_REZ_ACTION_SIZE = 32;
inline constexpr uint32_t GUI_REZ_VARIABLE_SIZE = 146;
inline constexpr uint32_t GUI_REZ_ELEMENT_SIZE = 13;  // then one kind byte per attribute
inline constexpr uint32_t GUI_REZ_FILE_SIZE = 24;

// Widths of the names and texts (the stored field; the record keeps one
// more byte so that every text ends in a NUL even when the file's does not).
inline constexpr uint32_t GUI_PAGE_NAME_WIDTH = 50;
inline constexpr uint32_t GUI_ACTION_NAME_WIDTH = 22;
inline constexpr uint32_t GUI_VARIABLE_NAME_WIDTH = 22;
inline constexpr uint32_t GUI_VARIABLE_ERROR_WIDTH = 50;
inline constexpr uint32_t GUI_VARIABLE_VALUE_WIDTH = 26;  // dependency and initial value
inline constexpr uint32_t GUI_FILE_NAME_WIDTH = 16;
inline constexpr uint32_t GUI_SETTINGS_NAME_WIDTH = 15;
// Settings names and values are shorter than this; the settings file
// shorter than GUI_SETTINGS_FILE_MAX.
inline constexpr uint32_t GUI_SETTING_TEXT_MAX = 32;
inline constexpr uint32_t GUI_SETTINGS_FILE_MAX = 2068;
