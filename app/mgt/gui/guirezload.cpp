// The resource file load: the header into the main record, then the
// tables (embedded files, pages, elements, global variables), the settings
// file and "config.gui". Any failure frees what the load had built.
#include <array>
#include <cstring>

#include "gui.h"
#include "guicall.h"
#include "guicfg.h"
#include "guimain.h"
#include "guirezint.h"
#include "guiupd.h"
#include "shim_file.h"
#include "utlmsg.h"

namespace {

void headerCopy_f(const uint8_t *header)
{
    guiMainT &main = guiMain_g;
    guiRezText(main.builderVersion, header + GUI_REZ_H_BUILDER, sizeof main.builderVersion - 1);
    main.creationDay = header[GUI_REZ_H_DAY];
    main.creationMonth = header[GUI_REZ_H_MONTH];
    main.creationYear = guiRezU16(header + GUI_REZ_H_YEAR);
    main.fileSize = guiRezU32(header + GUI_REZ_H_FILE_SIZE);
    guiRezText(main.releaseCode, header + GUI_REZ_H_RELEASE, sizeof main.releaseCode - 1);
    main.guiType = header[GUI_REZ_H_TYPE];
    guiRezText(main.headerModelName, header + GUI_REZ_H_MODEL_NAME, GUI_HEADER_MODEL_NAME_WIDTH);
    main.language = header[GUI_REZ_H_LANGUAGE];
    main.formatNumber = header[GUI_REZ_H_FORMAT];
}

// Checks the configured file when asked (a failure forgets its name),
// opens it and reads its header into the main record.
uint32_t headerRead_f(uint32_t check, std::array<uint8_t, GUI_REZ_HEADER_SIZE> *header, guiRezReaderT *reader)
{
    guiMainT &main = guiMain_g;
    if (check != 0) {
        const uint32_t status = guiResourceFileCheck(guiRezConfiguredName());
        if (status != GUI_RESOURCE_OK) {
            main.resourceFileName[0] = '\0';
            guiRezConfiguredNameSet("");
            return status;
        }
    }
    const char *name = guiRezConfiguredName();
    if (std::strlen(name) > GUI_RESOURCE_FILE_NAME_WIDTH)
        return GUI_RESOURCE_READ_ERROR;
    std::strcpy(main.resourceFileName, name);
    fileDescT *file = nullptr;
    if (guiResourceFileOpen(&file) == 0)
        return GUI_RESOURCE_READ_ERROR;
    uint32_t got = 0;
    if (fileRead(header->data(), GUI_REZ_HEADER_SIZE, &got, file) != FILE_OK || got != GUI_REZ_HEADER_SIZE) {
        guiResourceFileClose();
        return GUI_RESOURCE_READ_ERROR;
    }
    headerCopy_f(header->data());
    *reader = {file, guiRezOpenDataEnd(), GUI_REZ_HEADER_SIZE};
    return GUI_RESOURCE_OK;
}

// The tables in the order the load reads them; the first failure decides.
uint32_t tablesRead_f(const uint8_t *header, guiRezReaderT *reader)
{
    using readerFnT = uint32_t (*)(guiRezReaderT *, uint32_t, uint32_t);
    const struct {
        uint32_t field;
        readerFnT read;
    } tables[] = {
        {GUI_REZ_H_FILES, guiRezFilesRead},
        {GUI_REZ_H_PAGES, guiRezPagesRead},
        {GUI_REZ_H_ELEMENTS, guiRezElementsRead},
        {GUI_REZ_H_GLOBALS, guiRezGlobalsRead},
    };
    for (const auto &table : tables) {
        const uint32_t offset = guiRezU32(header + table.field);
        const uint32_t status = table.read(reader, offset, guiRezU32(header + table.field + 4));
        if (status != GUI_RESOURCE_OK)
            return status;
    }
    return GUI_RESOURCE_OK;
}

uint32_t loadEnd_f(uint32_t status)
{
    guiStatus_g.resourceStatus = status;
    guiStatus_g.loaded = status == GUI_RESOURCE_OK ? 1 : 0;
    return status;
}

}  // namespace

uint32_t guiResourceFileLoad(uint32_t check)
{
    guiStatus_g.loaded = 0;
    guiStatus_g.resourceStatus = GUI_RESOURCE_LOADING;
    guiResourceUnload();
    std::array<uint8_t, GUI_REZ_HEADER_SIZE> header{};
    guiRezReaderT reader{};
    uint32_t status = headerRead_f(check, &header, &reader);
    if (status != GUI_RESOURCE_OK)
        return loadEnd_f(status);
    status = tablesRead_f(header.data(), &reader);
    if (status != GUI_RESOURCE_OK) {
        guiResourceUnload();
        return loadEnd_f(status);
    }
    char settingsName[GUI_SETTINGS_NAME_WIDTH + 1];
    guiRezText(settingsName, header.data() + GUI_REZ_H_SETTINGS_NAME, GUI_SETTINGS_NAME_WIDTH);
    guiRezSettingsRead(&reader, settingsName);

    // An option word left for this start is consumed once: the update
    // check that left it before its restart is told it has finished, and
    // the file is written again with 0.
    uint32_t written = 0;
    const uint32_t message = guiConfigFileRead(&written, &guiMain_g.noticeWord);
    if (message != 0)
        utlMsgPrint(guiStatus_g.debugHandle, utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, GUI_MODULE_ID, message));
    if (guiMain_g.noticeWord != 0) {
        guiCallEvent(GUI_CALL_ENTRY_UPDATE, GUI_UPDATE_EVENT_FINISHED);
        guiConfigFileWrite(0, 0);
    }
    return loadEnd_f(GUI_RESOURCE_OK);
}

uint32_t guiResourceStatusGet() { return guiStatus_g.resourceStatus; }

bool guiResourceLoaded() { return guiStatus_g.loaded != 0; }
