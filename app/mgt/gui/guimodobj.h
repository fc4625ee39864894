// The GUI module's own page objects (module 93): its settings and identity,
// the output of the last page command, the invalid-input and command error
// items, the CALL step table, the result texts, the WAIT state, the
// local-data flag and the encryption engine's capabilities. Pages read them
// as {93.TYPE.FIELD}; every object has field 0x53, its index (1 for the
// single objects, 1, 2, ... for the errors, 0 to 19 for the CALL steps).
//
//  type  objects             fields
//  1     settings            0x0a useLocalData, 0x0f enabled, 0x13 builder
//                            version, 0x14 resource file, 0x15 model name,
//                            0x17 current page, 0x18 default page, 0x19 and
//                            0x25 release code, 0x1d browser, 0x23
//                            forceLocalData, 0x24 the request's privilege
//                            ("User", "Manager", "Sec. Officer"), 0x26 count
//                            of settings objects built, 0x27 the notice word
//                            (shown once), 0x28 interface, 0x22 the page on
//                            top of the history ("-" for none) ...
//  2     command output      0x32 the page command's output (HTML-escaped)
//  3     errors              1 kind, 2 page, 3 value, 4-7 type, classes, min,
//                            max, 8 error string (texts HTML-escaped); built,
//                            it empties both error lists
//  7     CALL steps          0x3c index, 4 kind, 0x3d state, 0x3e step, 0x3f
//                            flag; entry 2 also 0x40 release, 0x41 GUI
//                            version, 0x42 failure (1 index, 2 GUI, 3
//                            release download)
//  8     result texts        0x46 CALL result, 0x49 FOR_EACH index, 0x47
//                            last command failed, 0x4a command error count
//  9     wait                0x50 done, 0x51 result, 0x52 parameter
//  10    local data          0x3d forceLocalData
//  11    capabilities        0x65-0x6b encryption processes
#pragma once

#include <cstdint>

inline constexpr uint8_t GUI_OBJECT_SETTINGS = 1;
inline constexpr uint8_t GUI_OBJECT_COMMAND_OUTPUT = 2;
inline constexpr uint8_t GUI_OBJECT_ERRORS = 3;
inline constexpr uint8_t GUI_OBJECT_CALL_STEPS = 7;
inline constexpr uint8_t GUI_OBJECT_RESULTS = 8;
inline constexpr uint8_t GUI_OBJECT_WAIT = 9;
inline constexpr uint8_t GUI_OBJECT_LOCAL_DATA = 10;
inline constexpr uint8_t GUI_OBJECT_CAPABILITIES = 11;

// The GUI page dispatcher of module 93 (module table slot 5): builds the
// objects of the type. 1 built (or nothing to build here: the request is
// answered for another stack unit), 0 no such object type.
uint32_t guiModuleObjectsBuild(uint8_t objectType);
