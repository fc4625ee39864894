// The update check's own records and the parts its files share.
#pragma once

#include <cstdint>

#include "utltimer.h"

// A file the index file offers: the server, the directory path on it and
// the file's name (also its name in flash once loaded).
inline constexpr uint32_t GUI_UPDATE_HOST_MAX = 49;
inline constexpr uint32_t GUI_UPDATE_PATH_MAX = 49;
inline constexpr uint32_t GUI_UPDATE_NAME_MAX = 23;
struct guiUpdateFileT {
    char host[GUI_UPDATE_HOST_MAX + 1];
    char path[GUI_UPDATE_PATH_MAX + 1];
    char name[GUI_UPDATE_NAME_MAX + 1];
};

// The check's record: its timer (tick queue 1), what the index file offered
// and which download failed. A file is offered only while its available
// word is 1.
inline constexpr uint32_t GUI_UPDATE_RELEASE_CODE = 5;
inline constexpr uint32_t GUI_UPDATE_GUI_CODE = 2;
struct guiUpdateT {
    utlTimerT timer;
    uint32_t releaseAvailable;
    char releaseVersion[GUI_UPDATE_RELEASE_CODE + 1];
    uint32_t guiAvailable;
    char guiVersion[GUI_UPDATE_GUI_CODE + 1];
    guiUpdateFileT releaseFile;
    guiUpdateFileT guiFile;
    uint32_t indexFailed;
    uint32_t guiFailed;
    uint32_t releaseFailed;
    uint32_t guiReplaced;  // the new resource file has taken the old one's place
};
extern guiUpdateT guiUpdate_g;

// What the check does to the unit, replaceable so that the steps can be
// driven without a network or an install: run a command line on the GUI's
// command session (at once; only while the command error list is empty;
// queued for CLI_Shell), start an HTTP load, and check a downloaded release
// package.
struct guiUpdateOpsT {
    uint32_t (*command)(const char *text);
    uint32_t (*commandChecked)(const char *text);
    uint32_t (*commandQueued)(const char *text);
    uint32_t (*loadStart)(const char *server, const char *path, uint32_t releaseFlag,
                          void (*done)(uint32_t success, uint32_t code));
    uint32_t (*packageCheck)(const char *name);
};
extern const guiUpdateOpsT guiUpdateUnitOps_g;
// nullptr puts the unit's own back.
void guiUpdateOpsSet(const guiUpdateOpsT *ops);
const guiUpdateOpsT *guiUpdateOps();

// The timer's expiry: with an option word left for the next start the unit
// restarts at once ("restart router" while no command error is listed);
// otherwise the check's step goes on (event 106).
void guiUpdateTimerExpiry(uintptr_t argument);

// Runs a command line formatted with one text, at once; or queued for
// CLI_Shell: a line that changes the install may reload the resource file,
// which waits until no page is being built, so it never runs on the GUI
// thread or on the main loop that thread yields to.
void guiUpdateCommand(const char *format, const char *text);
void guiUpdateQueuedCommand(const char *format, const char *text);
// Runs a delete line ("del file=%s", "delete file=%s") for a file of
// flash, at once or queued (after the queued lines before it): DELETE FILE
// wants the device, which a name without one gets.
void guiUpdateFileDelete(const char *format, const char *name, bool queued = false);

// ---------------------------------------------------------------- index file

// The settings of the resource file's settings file that name the update
// server, the directory of its index files and the index file of each
// class of model (models 1 and 2, 3 and 4, any other).
inline constexpr char GUI_UPDATE_SETTING_HOST[] = "UpdateHost";
inline constexpr char GUI_UPDATE_SETTING_DIRECTORY[] = "UpdateDirectory";
inline constexpr char GUI_UPDATE_SETTING_INDEX_1[] = "UpdateIndex1";
inline constexpr char GUI_UPDATE_SETTING_INDEX_2[] = "UpdateIndex2";
inline constexpr char GUI_UPDATE_SETTING_INDEX_3[] = "UpdateIndex3";
// The index file of the unit's model ("" when the settings name none).
const char *guiUpdateIndexName();
// The update server ("" when none).
const char *guiUpdateHost();
// The directory path followed by the index file's name, into path (size
// bytes): 0 when either is missing or it does not fit.
uint32_t guiUpdateIndexPath(char *path, uint32_t size);

// What an earlier index offered goes (both files, both codes): a read
// tells what is offered now, and a clear forgets it.
void guiUpdateOfferForget();
// Reads the index file in flash into guiUpdate_g: 1 read; 0 when it cannot
// be opened (the timer tries again).
uint32_t guiUpdateIndexRead();
// The index file's text, read as the unit would read the file: what it
// offers goes into guiUpdate_g.
void guiUpdateIndexParse(const char *text, uint32_t length);
// 1 when the offered code is newer than the current one: both are
// "."-separated decimal numbers compared field by field (a missing field
// counts as 0); a code that is no such text is never newer.
uint32_t guiUpdateIsNewer(const char *offered, const char *current);
// The running release as "M.m.p" (the board's identity text when it has
// one, else the running install's package), "" when it cannot be told.
const char *guiUpdateRunningRelease();

// ---------------------------------------------------------------- loads

// Starts loading the file from its server (the path followed by the
// name): 1 started.
uint32_t guiUpdateFileLoad(const guiUpdateFileT *file, uint32_t releaseFlag);
// The loader's completion callback: loaded (102), or failed with the
// loader's code in the step (103).
void guiUpdateLoadDone(uint32_t success, uint32_t code);
// Makes the downloaded release the preferred install once it passes the
// package checks: 1; 0 after deleting a package that fails them.
uint32_t guiUpdateReleaseInstall();
// The checks a release package must pass before an install names it: its
// release description reads and names a base release, it holds the kernel
// member and at least one image. 1 usable.
uint32_t guiUpdatePackageCheck(const char *name);
