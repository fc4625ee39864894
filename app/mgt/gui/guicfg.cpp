// Writes "config.gui": version, 16 reserved bytes, the option word, the
// logged-in client addresses and one entry per non-volatile global
// variable. The bytes are built in memory and written to a temporary file
// beside it that replaces the old one only when complete, so a failed
// write (or one past what the reader takes) leaves the old file as it was.
#include <cstring>
#include <vector>

#include "guicfg.h"
#include "guimain.h"
#include "guirez.h"
#include "shim_file.h"
#include "shim_file_replace.h"

namespace {

void u32Put_f(std::vector<uint8_t> *bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes->push_back(static_cast<uint8_t>(value >> shift));
}

// A text as its length (NUL included) and its bytes with the NUL.
void textPut_f(std::vector<uint8_t> *bytes, const char *text)
{
    const size_t length = std::strlen(text) + 1;
    u32Put_f(bytes, static_cast<uint32_t>(length));
    bytes->insert(bytes->end(), text, text + length);
}

void variablePut_f(std::vector<uint8_t> *bytes, const guiVariableT *variable)
{
    bytes->push_back(variable->number);
    textPut_f(bytes, variable->name);
    bytes->push_back(variable->type);
    if (variable->list != nullptr) {
        u32Put_f(bytes, variable->list->count);
        for (const guiListItemT *item = variable->list->first; item != nullptr; item = item->next) {
            textPut_f(bytes, item->name);
            textPut_f(bytes, item->value);
            u32Put_f(bytes, item->order);
        }
    } else if (variable->file != nullptr) {
        textPut_f(bytes, variable->file->name);
    } else {
        textPut_f(bytes, variable->text != nullptr ? variable->text : "");
    }
}

std::vector<uint8_t> contents_f(uint32_t optionWord)
{
    std::vector<uint8_t> bytes;
    u32Put_f(&bytes, GUI_CONFIG_VERSION);
    bytes.resize(GUI_CONFIG_OPTION_AT, 0);
    u32Put_f(&bytes, optionWord);
    // The count is of the addresses written, so that it always matches them.
    std::vector<uint32_t> clients;
    utlListIterT walk;
    if (guiMain_g.loggedInClients != nullptr) {
        utlListIterInit(&walk, guiMain_g.loggedInClients);
        while (uintptr_t address = utlListIterNext(&walk))
            clients.push_back(static_cast<uint32_t>(address));
    }
    u32Put_f(&bytes, static_cast<uint32_t>(clients.size()));
    for (uint32_t address : clients)
        u32Put_f(&bytes, address);
    std::vector<const guiVariableT *> saved;
    if (guiMain_g.globalVariables != nullptr) {
        utlListIterInit(&walk, guiMain_g.globalVariables);
        while (const auto *variable = reinterpret_cast<const guiVariableT *>(utlListIterNext(&walk))) {
            if (variable->nonVolatile != 0)
                saved.push_back(variable);
        }
    }
    u32Put_f(&bytes, static_cast<uint32_t>(saved.size()));
    for (const guiVariableT *variable : saved)
        variablePut_f(&bytes, variable);
    return bytes;
}

}  // namespace

uint32_t guiConfigFileWrite(uint32_t, uint32_t optionWord)
{
    const std::vector<uint8_t> bytes = contents_f(optionWord);
    // A file the reader would not take whole is not written.
    if (bytes.size() > GUI_CONFIG_FILE_MAX)
        return 0;
    fileReplaceT replace{};
    fileDescT *file = nullptr;
    if (!fileReplacePrepare(GUI_CONFIG_FILE_NAME, &replace) ||
        fileOpen(replace.temporary, FILE_OPEN_WRITE, &file, 0) != FILE_OK)
        return 0;
    const bool written = fileWrite(bytes.data(), static_cast<uint32_t>(bytes.size()), file) == FILE_OK;
    const bool closed = fileClose(file) == FILE_OK;
    if (!written || !closed) {
        fileReplaceAbandon(&replace);
        return 0;
    }
    return fileReplaceCommit(&replace) ? 1 : 0;
}
