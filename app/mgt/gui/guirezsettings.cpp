// The settings file embedded in a resource file: lines of name=value,
// ended by CR, LF or both, kept in file order as settings pairs.
#include <cstring>

#include "guimain.h"
#include "guirezint.h"

namespace {

enum scanStateT { IN_NAME, IN_VALUE, AFTER_LINE, AFTER_BLANK };

bool lineEnd_f(char byte) { return byte == '\r' || byte == '\n' || byte == '\0'; }

// Keeps the pair when both texts are shorter than GUI_SETTING_TEXT_MAX.
bool pairStore_f(const char *name, size_t nameLength, const char *value, size_t valueLength)
{
    if (nameLength >= GUI_SETTING_TEXT_MAX || valueLength >= GUI_SETTING_TEXT_MAX)
        return false;
    auto *pair = new guiSettingT{};
    std::memcpy(pair->name, name, nameLength);
    std::memcpy(pair->value, value, valueLength);
    utlListAddTail(guiMain_g.settings, reinterpret_cast<uintptr_t>(pair));
    return true;
}

// Parses settings text of `length` bytes (NUL-terminated after them),
// stopping where the lines stop being name=value.
void settingsParse_f(const char *text, uint32_t length)
{
    scanStateT state = IN_NAME;
    const char *name = text;
    const char *value = nullptr;
    // The terminating NUL is scanned too: it ends the last line.
    for (uint32_t at = 0; at <= length; ++at) {
        const char *byte = text + at;
        switch (state) {
        case IN_NAME:
            if (lineEnd_f(*byte))
                return;
            if (*byte == '=') {
                value = byte + 1;
                state = IN_VALUE;
            }
            break;
        case IN_VALUE:
            if (*byte == '=')
                return;
            if (lineEnd_f(*byte)) {
                if (!pairStore_f(name, value - 1 - name, value, byte - value))
                    return;
                state = AFTER_LINE;
            }
            break;
        case AFTER_LINE:
        case AFTER_BLANK:
            if (*byte == '=' || (state == AFTER_BLANK && lineEnd_f(*byte)))
                return;
            if (lineEnd_f(*byte)) {
                state = AFTER_BLANK;
            } else {
                name = byte;
                state = IN_NAME;
            }
            break;
        }
    }
}

}  // namespace

void guiRezSettingsRead(guiRezReaderT *reader, const char *name)
{
    const guiEmbeddedFileT *file = name[0] != '\0' ? guiEmbeddedFileFind(name) : nullptr;
    if (file == nullptr || file->length >= GUI_SETTINGS_FILE_MAX || file->length == 0)
        return;
    char text[GUI_SETTINGS_FILE_MAX];
    reader->at = file->offset;
    if (!guiRezRecordRead(reader, text, file->length))
        return;
    text[file->length] = '\0';
    settingsParse_f(text, file->length);
}
