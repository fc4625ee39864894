// The software update check, entry 2 of the CALL step table: pages send it
// events through CALL row 1; it fetches the update server's index file,
// offers a newer release and a newer resource file, downloads them, checks
// and installs the release, replaces the resource file and restarts the
// unit. Every change to the unit's files and install is a command line on
// the GUI's command session.
#pragma once

#include <cstdint>

// The events. Pages send reset, start, offered, clear, continue and
// install GUI; the loader's callback sends finished and failed, the timer
// sends timer, and the resource-file loader sends mark finished.
inline constexpr uint32_t GUI_UPDATE_EVENT_RESET = 100;
inline constexpr uint32_t GUI_UPDATE_EVENT_START = 101;
inline constexpr uint32_t GUI_UPDATE_EVENT_LOADED = 102;
inline constexpr uint32_t GUI_UPDATE_EVENT_LOAD_FAILED = 103;
inline constexpr uint32_t GUI_UPDATE_EVENT_DOWNLOAD = 104;
inline constexpr uint32_t GUI_UPDATE_EVENT_CLEAR = 105;
inline constexpr uint32_t GUI_UPDATE_EVENT_TIMER = 106;
inline constexpr uint32_t GUI_UPDATE_EVENT_CONTINUE = 107;
inline constexpr uint32_t GUI_UPDATE_EVENT_INSTALL_GUI = 108;
inline constexpr uint32_t GUI_UPDATE_EVENT_FINISHED = 109;

// The states of entry 2 (guiCallTable_g[2].state).
inline constexpr uint32_t GUI_UPDATE_IDLE = 0;
inline constexpr uint32_t GUI_UPDATE_INDEX = 2;
inline constexpr uint32_t GUI_UPDATE_NOTHING_NEWER = 3;
inline constexpr uint32_t GUI_UPDATE_OFFERED = 4;
inline constexpr uint32_t GUI_UPDATE_RELEASE_LOADING = 5;
inline constexpr uint32_t GUI_UPDATE_GUI_LOADING = 6;
inline constexpr uint32_t GUI_UPDATE_RELEASE_LOADED = 7;
inline constexpr uint32_t GUI_UPDATE_RELEASE_INSTALLED = 8;
inline constexpr uint32_t GUI_UPDATE_GUI_LOADED = 9;
inline constexpr uint32_t GUI_UPDATE_FAILED = 10;
inline constexpr uint32_t GUI_UPDATE_DONE = 11;

// The failure entry 2's page object reports, the first that holds in this
// order.
inline constexpr uint32_t GUI_UPDATE_FAILURE_NONE = 0;
inline constexpr uint32_t GUI_UPDATE_FAILURE_INDEX = 1;
inline constexpr uint32_t GUI_UPDATE_FAILURE_GUI = 2;
inline constexpr uint32_t GUI_UPDATE_FAILURE_RELEASE = 3;

// Module start: the CALL step table zero, the timer, the record cleared,
// the file records free.
void guiUpdateInit();
// Handles one event to its end (the GUI thread, the main loop's timer and
// loader callback, the resource-file loader).
void guiUpdateEvent(uint32_t event);

// What the pages show of the check: the release and GUI version offered
// (the codes of the last RELEASE and GUI lines read, "" before any) and
// the failure (GUI_UPDATE_FAILURE_*).
struct guiUpdateViewT {
    const char *release;
    const char *gui;
    uint32_t failure;
};
guiUpdateViewT guiUpdateViewGet();
