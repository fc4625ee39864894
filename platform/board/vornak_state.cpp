// "state.json": one flat JSON object of whole numbers, written by the
// launcher only. The reader takes exactly that shape: whitespace, string
// keys and unsigned decimal numbers; unknown keys are refused, so a file
// that is not the launcher's stops the launcher with the reason rather than
// being half-read or overwritten.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "vornak_board.h"
#include "vornak_state.h"

namespace {

constexpr char STATE_FILE_NAME[] = "state.json";
constexpr size_t STATE_FILE_MAX = 4096;
constexpr size_t STATE_KEY_MAX = 32;

constexpr char STATE_RESETS[] = "resets";
constexpr char STATE_BOOT_KEY[] = "boot_key";
constexpr char STATE_REASON[] = "reason";
constexpr char STATE_BOOT_SELECT[] = "boot_select";
constexpr uint32_t STATE_BOOT_SELECT_MAX = 3;

struct stateReaderT {
    std::string_view text;
    size_t at = 0;
};

void SpaceSkip(stateReaderT *reader)
{
    while (reader->at < reader->text.size() &&
           std::isspace(static_cast<unsigned char>(reader->text[reader->at])))
        ++reader->at;
}

bool CharTake(stateReaderT *reader, char wanted)
{
    SpaceSkip(reader);
    if (reader->at >= reader->text.size() || reader->text[reader->at] != wanted)
        return false;
    ++reader->at;
    return true;
}

// A key of plain letters and underscores, bounded in length.
bool KeyTake(stateReaderT *reader, std::string *key)
{
    if (!CharTake(reader, '"'))
        return false;
    while (reader->at < reader->text.size() && reader->text[reader->at] != '"') {
        const char c = reader->text[reader->at++];
        if ((!std::islower(static_cast<unsigned char>(c)) && c != '_') ||
            key->size() >= STATE_KEY_MAX)
            return false;
        key->push_back(c);
    }
    return CharTake(reader, '"');
}

bool NumberTake(stateReaderT *reader, uint32_t *number)
{
    SpaceSkip(reader);
    uint64_t value = 0;
    const size_t start = reader->at;
    while (reader->at < reader->text.size() &&
           std::isdigit(static_cast<unsigned char>(reader->text[reader->at]))) {
        value = value * 10 + static_cast<uint64_t>(reader->text[reader->at++] - '0');
        if (value > UINT32_MAX)
            return false;
    }
    *number = static_cast<uint32_t>(value);
    return reader->at > start;
}

bool MemberStore(const std::string &key, uint32_t number, vornakStateT *state)
{
    if (key == STATE_RESETS)
        state->resets = number;
    else if (key == STATE_BOOT_KEY && number <= UINT8_MAX)
        state->bootKey = static_cast<uint8_t>(number);
    else if (key == STATE_REASON)
        state->reason = number;
    else if (key == STATE_BOOT_SELECT && number <= STATE_BOOT_SELECT_MAX)
        state->bootSelect = static_cast<uint8_t>(number);
    else
        return false;
    return true;
}

bool StateParse(std::string_view text, vornakStateT *state)
{
    stateReaderT reader{text};
    if (!CharTake(&reader, '{'))
        return false;
    if (CharTake(&reader, '}')) {
        SpaceSkip(&reader);
        return reader.at == text.size();
    }
    for (;;) {
        std::string key;
        uint32_t number = 0;
        if (!KeyTake(&reader, &key) || !CharTake(&reader, ':') ||
            !NumberTake(&reader, &number) || !MemberStore(key, number, state))
            return false;
        if (CharTake(&reader, '}'))
            break;
        if (!CharTake(&reader, ','))
            return false;
    }
    SpaceSkip(&reader);
    return reader.at == text.size();
}

std::string StatePath(const std::string &directory)
{
    return directory + "/" + STATE_FILE_NAME;
}

}  // namespace

bool VornakStateLoad(const std::string &directory, vornakStateT *state, std::string *error)
{
    *state = {};
    const std::string path = StatePath(directory);
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        if (errno == ENOENT)
            return true;
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    char text[STATE_FILE_MAX + 1];
    const size_t count = std::fread(text, 1, sizeof text, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    vornakStateT parsed;
    if (failed || count > STATE_FILE_MAX || !StateParse(std::string_view(text, count), &parsed)) {
        *error = path + ": " +
                 (failed ? "read failed" : "not a state this launcher wrote");
        return false;
    }
    *state = parsed;
    return true;
}

bool VornakStateSave(const std::string &directory, const vornakStateT &state,
                     std::string *error)
{
    char text[STATE_FILE_MAX];
    // The boot selection is written only while one is pending, so the file
    // keeps its earlier form otherwise.
    char selection[STATE_KEY_MAX + 16] = "";
    if (state.bootSelect != 0)
        std::snprintf(selection, sizeof selection, ", \"%s\": %u", STATE_BOOT_SELECT,
                      static_cast<unsigned>(state.bootSelect));
    const int length = std::snprintf(text, sizeof text, "{\"%s\": %u, \"%s\": %u, \"%s\": %u%s}\n",
                                     STATE_RESETS, state.resets, STATE_BOOT_KEY,
                                     static_cast<unsigned>(state.bootKey), STATE_REASON,
                                     state.reason, selection);
    return VornakFileReplace(StatePath(directory), text, static_cast<size_t>(length), error);
}
