// The update check's steps: entry 2 of the CALL step table moves through
// its states on the events of the pages, of its timer and of the loader.
// Each event is handled to its end before the next one.
#include <cstring>

#include "gui.h"
#include "guicall.h"
#include "guicfg.h"
#include "guimain.h"
#include "guiupd.h"
#include "guiupdint.h"
#include "shim_file.h"

guiUpdateT guiUpdate_g;

namespace {

guiCallEntryT &entry_f()
{
    return guiCallTable_g[GUI_CALL_ENTRY_UPDATE];
}

void timerStart_f(uint32_t seconds)
{
    utlTimerTimeoutSet(&guiUpdate_g.timer, seconds);
    utlTimerStart(&guiUpdate_g.timer);
}

// The index file of an earlier check goes, so that the next one can be
// loaded under its name; none there runs no line.
void indexDelete_f()
{
    const char *name = guiUpdateIndexName();
    if (name[0] != '\0' && fileExists(name))
        guiUpdateFileDelete("del file=%s", name);
}

// What the index file offered and every failure forgotten; back to idle.
void clear_f()
{
    indexDelete_f();
    guiUpdateOfferForget();
    guiUpdateT &update = guiUpdate_g;
    update.indexFailed = 0;
    update.guiFailed = 0;
    update.releaseFailed = 0;
    update.guiReplaced = 0;
    entry_f().state = GUI_UPDATE_IDLE;
}

void indexLoad_f(guiCallEntryT &entry)
{
    entry.step = 27;
    guiUpdateFileT index{};
    std::strncpy(index.host, guiUpdateHost(), sizeof index.host - 1);
    char path[GUI_UPDATE_PATH_MAX + GUI_UPDATE_NAME_MAX + 2];
    if (index.host[0] == '\0' || guiUpdateIndexPath(path, sizeof path) == 0 ||
        guiUpdateOps()->loadStart(index.host, path, 0, guiUpdateLoadDone) == 0) {
        guiUpdate_g.indexFailed = 1;
        entry.state = GUI_UPDATE_FAILED;
    }
}

void indexRead_f(guiCallEntryT &entry)
{
    if (guiUpdateIndexRead() == 0)
        return;
    const guiUpdateT &update = guiUpdate_g;
    if (update.releaseAvailable != 0 && update.guiAvailable != 0)
        entry.step = 1;
    else if (update.guiAvailable != 0)
        entry.step = 2;
    else if (update.releaseAvailable != 0)
        entry.step = 3;
    entry.state = update.releaseAvailable != 0 || update.guiAvailable != 0 ? GUI_UPDATE_OFFERED
                                                                          : GUI_UPDATE_NOTHING_NEWER;
}

void guiLoad_f(guiCallEntryT &entry)
{
    guiUpdate_g.guiReplaced = 0;
    if (guiUpdateFileLoad(&guiUpdate_g.guiFile, 0) != 0) {
        entry.state = GUI_UPDATE_GUI_LOADING;
        return;
    }
    guiUpdate_g.guiFailed = 1;
    entry.state = GUI_UPDATE_FAILED;
}

void offeredDownload_f(guiCallEntryT &entry)
{
    guiUpdateT &update = guiUpdate_g;
    if (update.releaseAvailable != 0) {
        if (guiUpdateFileLoad(&update.releaseFile, 1) != 0) {
            entry.state = GUI_UPDATE_RELEASE_LOADING;
            return;
        }
        update.releaseFailed = 1;
        entry.state = GUI_UPDATE_FAILED;
    } else if (update.guiAvailable != 0) {
        guiLoad_f(entry);
    }
}

// The end of a check that leaves the unit to restart 12 seconds later.
void restartDue_f(guiCallEntryT &entry)
{
    entry.flag = 1;
    entry.state = GUI_UPDATE_DONE;
    timerStart_f(12);
}

// The new resource file takes the place of the one loaded: once it passes
// the resource checks the preferred install names it, and the old one is
// deleted; a file that fails is deleted and the check ends (0).
uint32_t guiReplace_f(guiCallEntryT &entry)
{
    const char *name = guiUpdate_g.guiFile.name;
    if (guiResourceFileCheck(name) != GUI_RESOURCE_OK) {
        guiUpdateFileDelete("del file=%s", name);
        guiUpdate_g.guiFailed = 1;
        entry.state = GUI_UPDATE_FAILED;
        return 0;
    }
    char old[GUI_RESOURCE_FILE_NAME_WIDTH + 1];
    std::strncpy(old, guiMain_g.resourceFileName, sizeof old - 1);
    old[sizeof old - 1] = '\0';
    guiUpdateQueuedCommand("set install=preferred gui=%s", name);
    if (old[0] != '\0' && std::strcmp(old, name) != 0)
        guiUpdateFileDelete("delete file=%s", old, true);
    guiUpdate_g.guiReplaced = 1;
    return 1;
}

void guiLoadedEvent_f(guiCallEntryT &entry, uint32_t event)
{
    constexpr uint32_t REPLACING = 30;
    constexpr uint32_t REPLACED = 40;
    constexpr uint32_t UNEXPECTED = 50;
    switch (event) {
    case GUI_UPDATE_EVENT_INSTALL_GUI:
        entry.step = REPLACING;
        timerStart_f(5);
        break;
    case GUI_UPDATE_EVENT_TIMER:
        if (entry.step == REPLACING) {
            if (guiUpdate_g.guiReplaced == 0)
                guiReplace_f(entry);
        } else if (entry.step == REPLACED) {
            if (guiUpdate_g.releaseAvailable != 0) {
                restartDue_f(entry);
            } else {
                guiResourceFileReload(1);
                entry.state = GUI_UPDATE_DONE;
            }
        } else {
            entry.step = UNEXPECTED;
        }
        break;
    case GUI_UPDATE_EVENT_CONTINUE:
        // A page that continues before the replacement's timer has run
        // must not skip it: the replacement runs now.
        if (entry.step == REPLACING) {
            if (guiUpdate_g.guiReplaced == 0 && guiReplace_f(entry) == 0)
                return;
            guiConfigFileWrite(0, 0);
            entry.step = REPLACED;
            timerStart_f(1);
        } else {
            restartDue_f(entry);
        }
        break;
    default:
        break;
    }
}

void releaseInstalledEvent_f(guiCallEntryT &entry, uint32_t event)
{
    if (event != GUI_UPDATE_EVENT_CONTINUE)
        return;
    if (guiUpdate_g.guiAvailable != 0) {
        entry.state = GUI_UPDATE_OFFERED;
        timerStart_f(1);
        return;
    }
    guiConfigFileWrite(0, 1);
    restartDue_f(entry);
}

void stateEvent_f(guiCallEntryT &entry, uint32_t event)
{
    guiUpdateT &update = guiUpdate_g;
    switch (entry.state) {
    case GUI_UPDATE_IDLE:
        if (event == GUI_UPDATE_EVENT_START) {
            entry.step = 26;
            entry.state = GUI_UPDATE_INDEX;
        }
        break;
    case GUI_UPDATE_INDEX:
        if (event == GUI_UPDATE_EVENT_CONTINUE)
            indexLoad_f(entry);
        else if (event == GUI_UPDATE_EVENT_LOADED)
            timerStart_f(3);
        else if (event == GUI_UPDATE_EVENT_LOAD_FAILED) {
            update.indexFailed = 1;
            entry.state = GUI_UPDATE_FAILED;
        } else if (event == GUI_UPDATE_EVENT_TIMER)
            indexRead_f(entry);
        break;
    case GUI_UPDATE_OFFERED:
        if (event == GUI_UPDATE_EVENT_DOWNLOAD)
            offeredDownload_f(entry);
        else if (event == GUI_UPDATE_EVENT_CLEAR)
            clear_f();
        else if (event == GUI_UPDATE_EVENT_TIMER)
            guiLoad_f(entry);
        break;
    case GUI_UPDATE_RELEASE_LOADING:
    case GUI_UPDATE_GUI_LOADING:
        if (event == GUI_UPDATE_EVENT_LOADED) {
            timerStart_f(1);
            entry.state = entry.state == GUI_UPDATE_RELEASE_LOADING ? GUI_UPDATE_RELEASE_LOADED : GUI_UPDATE_GUI_LOADED;
        } else if (event == GUI_UPDATE_EVENT_LOAD_FAILED) {
            (entry.state == GUI_UPDATE_RELEASE_LOADING ? update.releaseFailed : update.guiFailed) = 1;
            entry.state = GUI_UPDATE_FAILED;
        }
        break;
    case GUI_UPDATE_RELEASE_LOADED:
        if (event == GUI_UPDATE_EVENT_TIMER) {
            if (guiUpdateReleaseInstall() == 0) {
                update.releaseFailed = 1;
                entry.state = GUI_UPDATE_FAILED;
                return;
            }
            timerStart_f(3);
            entry.state = GUI_UPDATE_RELEASE_INSTALLED;
        }
        break;
    case GUI_UPDATE_RELEASE_INSTALLED:
        releaseInstalledEvent_f(entry, event);
        break;
    case GUI_UPDATE_GUI_LOADED:
        guiLoadedEvent_f(entry, event);
        break;
    case GUI_UPDATE_NOTHING_NEWER:
    case GUI_UPDATE_FAILED:
    case GUI_UPDATE_DONE:
        if (event == GUI_UPDATE_EVENT_CLEAR) {
            clear_f();
            guiConfigFileWrite(0, 0);
        } else if (event == GUI_UPDATE_EVENT_TIMER) {
            guiUpdateOps()->command("restart reboot");
        }
        break;
    default:
        break;
    }
}

}  // namespace

void guiUpdateTimerExpiry(uintptr_t)
{
    if (guiMain_g.optionWord != 0) {
        guiUpdateOps()->commandChecked("restart router");
        return;
    }
    guiUpdateEvent(GUI_UPDATE_EVENT_TIMER);
}

void guiUpdateInit()
{
    guiCallTableInit();
    if (guiUpdate_g.timer.tag == UTL_TIMER_TAG)
        utlTimerStop(&guiUpdate_g.timer);
    guiUpdate_g = {};
    utlTimerInit(&guiUpdate_g.timer, UTL_TIMER_TICK_1S, guiUpdateTimerExpiry, 0);
}

void guiUpdateEvent(uint32_t event)
{
    guiCallEntryT &entry = entry_f();
    if (event == GUI_UPDATE_EVENT_RESET) {
        utlTimerStop(&guiUpdate_g.timer);
        entry.state = GUI_UPDATE_IDLE;
        entry.step = 0;
        entry.flag = 0;
        indexDelete_f();
        return;
    }
    if (event == GUI_UPDATE_EVENT_FINISHED) {
        entry.state = GUI_UPDATE_DONE;
        entry.flag = 0;
        return;
    }
    stateEvent_f(entry, event);
}

void guiUpdateLoadDone(uint32_t success, uint32_t code)
{
    if (success != 0) {
        guiUpdateEvent(GUI_UPDATE_EVENT_LOADED);
        return;
    }
    entry_f().step = code;
    guiUpdateEvent(GUI_UPDATE_EVENT_LOAD_FAILED);
}

guiUpdateViewT guiUpdateViewGet()
{
    const guiUpdateT &update = guiUpdate_g;
    uint32_t failure = GUI_UPDATE_FAILURE_NONE;
    if (update.indexFailed != 0)
        failure = GUI_UPDATE_FAILURE_INDEX;
    else if (update.guiFailed != 0)
        failure = GUI_UPDATE_FAILURE_GUI;
    else if (update.releaseFailed != 0)
        failure = GUI_UPDATE_FAILURE_RELEASE;
    return guiUpdateViewT{update.releaseAvailable != 0 ? update.releaseVersion : "",
                          update.guiAvailable != 0 ? update.guiVersion : "", failure};
}
