// "state.json": one flat JSON object of whole numbers, written by the
// launcher only. The reader takes exactly that shape: whitespace, string
// keys and decimal numbers (signed only where the key's value may be
// negative); unknown keys are refused, so a file that is not the
// launcher's is never half-read: it is set aside under a name of its own,
// with a message naming it, and the launcher starts from the defaults.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>

#include "board_model_sensors.h"
#include "board_page_xcvr.h"
#include "vornak_bay.h"
#include "vornak_board.h"
#include "vornak_state.h"

namespace {

constexpr char STATE_FILE_NAME[] = "state.json";
constexpr size_t STATE_FILE_MAX = 8192;
constexpr size_t STATE_KEY_MAX = 32;
constexpr char STATE_DAMAGED_SUFFIX[] = ".damaged-";
constexpr uint32_t STATE_ASIDE_MAX = 1000;

constexpr char STATE_RESETS[] = "resets";
constexpr char STATE_BOOT_KEY[] = "boot_key";
constexpr char STATE_REASON[] = "reason";
constexpr char STATE_BOOT_SELECT[] = "boot_select";
constexpr uint32_t STATE_BOOT_SELECT_MAX = 3;
constexpr char STATE_SENSOR_PREFIX[] = "sensor.";
constexpr const char *STATE_PSU_LINES[BOARD_PAGE_PSU_BAYS] = {"psu1_lines", "psu2_lines"};
constexpr char STATE_RTC_BATTERY_FAILED[] = "rtc_battery_failed";
constexpr uint32_t STATE_PSU_LINES_ALL = BOARD_PAGE_PSU_PRESENT | BOARD_PAGE_PSU_FAN_FAIL |
                                         BOARD_PAGE_PSU_OVER_TEMP | BOARD_PAGE_PSU_POWER_GOOD;
constexpr char STATE_CAGE_PREFIX[] = "xcvr.";
constexpr char STATE_CAGE_KIND[] = ".kind";
constexpr char STATE_CAGE_LINES[] = ".lines";
constexpr char STATE_CAGE_LINK[] = ".link";
constexpr size_t STATE_CAGE_DIGITS_MAX = 2;
// The cage's lines the user sets; the transmitter-disabled one is the
// kernel's and is not kept.
constexpr uint32_t STATE_CAGE_LINES_ALL =
    BOARD_CAGE_TX_FAULT | BOARD_CAGE_RX_LOS | BOARD_CAGE_PHY_SILENT;
constexpr uint32_t STATE_CAGE_LINK_ALL = BOARD_CAGE_LINK_UP | BOARD_CAGE_LINK_RESOLVED |
                                         BOARD_CAGE_LINK_SPEED_MASK | BOARD_CAGE_LINK_FULL_DUPLEX;
// Speed codes 0 to 2 (10, 100, 1000 Mbit/s).
constexpr uint32_t STATE_CAGE_SPEED_MAX = 2;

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

// A key of lower-case letters, digits, underscores and dots, bounded in
// length.
bool KeyTake(stateReaderT *reader, std::string *key)
{
    if (!CharTake(reader, '"'))
        return false;
    while (reader->at < reader->text.size() && reader->text[reader->at] != '"') {
        const char c = reader->text[reader->at++];
        const bool allowed = std::islower(static_cast<unsigned char>(c)) ||
                             std::isdigit(static_cast<unsigned char>(c)) || c == '_' || c == '.';
        if (!allowed || key->size() >= STATE_KEY_MAX)
            return false;
        key->push_back(c);
    }
    return CharTake(reader, '"');
}

// A decimal number, "-" before it for a negative one; within 32 bits either
// way, which member it fits is the key's to say.
bool NumberTake(stateReaderT *reader, int64_t *number)
{
    SpaceSkip(reader);
    const bool negative = reader->at < reader->text.size() && reader->text[reader->at] == '-';
    if (negative)
        ++reader->at;
    int64_t value = 0;
    const size_t start = reader->at;
    while (reader->at < reader->text.size() &&
           std::isdigit(static_cast<unsigned char>(reader->text[reader->at]))) {
        value = value * 10 + (reader->text[reader->at++] - '0');
        if (value > UINT32_MAX)
            return false;
    }
    *number = negative ? -value : value;
    return reader->at > start;
}

// "sensor.NAME": a sensor of the board's table with a value its kind takes
// (the range `sensor set` and `fan set` keep to).
bool SensorStore(const std::string &key, int64_t number, vornakHardwareStateT *hardware)
{
    const int32_t index = BoardSensorFind(key.c_str() + std::strlen(STATE_SENSOR_PREFIX));
    if (index < 0 || !BoardSensorMilliValid(static_cast<uint32_t>(index), number))
        return false;
    hardware->sensors[index] = static_cast<int32_t>(number);
    hardware->sensorsSet |= 1u << index;
    return true;
}

// "xcvr.N.kind", ".lines" or ".link" of a cage of the page with a value the
// launcher writes; whether the members fit together is checked once the
// whole file is read.
bool CageStore(const std::string &key, uint32_t number, vornakHardwareStateT *hardware)
{
    const size_t start = std::strlen(STATE_CAGE_PREFIX);
    const size_t dot = key.find('.', start);
    const std::string digits = key.substr(start, dot - start);
    if (dot == std::string::npos || digits.empty() || digits.size() > STATE_CAGE_DIGITS_MAX ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const auto cage = static_cast<uint32_t>(std::stoul(digits));
    if (cage < 1 || cage > BOARD_PAGE_CAGES)
        return false;
    const std::string member = key.substr(dot);
    vornakCageStateT *kept = &hardware->cages[cage - 1];
    if (member == STATE_CAGE_KIND && (number == BOARD_CAGE_SFP || number == BOARD_CAGE_XFP))
        kept->kind = number;
    else if (member == STATE_CAGE_LINES && (number & ~STATE_CAGE_LINES_ALL) == 0)
        kept->lines = number;
    else if (member == STATE_CAGE_LINK && (number & ~STATE_CAGE_LINK_ALL) == 0 &&
             (number & BOARD_CAGE_LINK_SPEED_MASK) >> BOARD_CAGE_LINK_SPEED_SHIFT <=
                 STATE_CAGE_SPEED_MAX)
        kept->link = number;
    else
        return false;
    return true;
}

// An empty cage has no lines or link.
bool CagesConsistent(const vornakHardwareStateT &hardware)
{
    for (const vornakCageStateT &cage : hardware.cages) {
        if (cage.kind == BOARD_CAGE_EMPTY && (cage.lines != 0 || cage.link != 0))
            return false;
    }
    return true;
}

bool HardwareStore(const std::string &key, uint32_t number, vornakHardwareStateT *hardware)
{
    if (key.rfind(STATE_CAGE_PREFIX, 0) == 0)
        return CageStore(key, number, hardware);
    for (uint32_t bay = 0; bay < BOARD_PAGE_PSU_BAYS; ++bay) {
        if (key != STATE_PSU_LINES[bay])
            continue;
        if ((number & ~STATE_PSU_LINES_ALL) != 0 ||
            (number != 0 && (number & BOARD_PAGE_PSU_PRESENT) == 0))
            return false;
        hardware->psuLines[bay] = number;
        return true;
    }
    if (key == STATE_RTC_BATTERY_FAILED && number <= 1) {
        hardware->rtcBatteryFailed = number;
        return true;
    }
    return false;
}

bool MemberStore(const std::string &key, int64_t signedNumber, vornakStateT *state)
{
    if (key.rfind(STATE_SENSOR_PREFIX, 0) == 0)
        return SensorStore(key, signedNumber, &state->hardware);
    if (signedNumber < 0)
        return false;
    const auto number = static_cast<uint32_t>(signedNumber);
    if (key == STATE_RESETS)
        state->resets = number;
    else if (key == STATE_BOOT_KEY && number <= UINT8_MAX)
        state->bootKey = static_cast<uint8_t>(number);
    else if (key == STATE_REASON)
        state->reason = number;
    else if (key == STATE_BOOT_SELECT && number <= STATE_BOOT_SELECT_MAX)
        state->bootSelect = static_cast<uint8_t>(number);
    else
        return HardwareStore(key, number, &state->hardware);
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
        int64_t number = 0;
        if (!KeyTake(&reader, &key) || !CharTake(&reader, ':') ||
            !NumberTake(&reader, &number) || !MemberStore(key, number, state))
            return false;
        if (CharTake(&reader, '}'))
            break;
        if (!CharTake(&reader, ','))
            return false;
    }
    SpaceSkip(&reader);
    return reader.at == text.size() && CagesConsistent(state->hardware);
}

std::string StatePath(const std::string &directory)
{
    return directory + "/" + STATE_FILE_NAME;
}

// The hardware's members that differ from the defaults, each as
// ", \"key\": value".
std::string HardwareMembers(const vornakHardwareStateT &hardware)
{
    std::string members;
    for (uint32_t index = 0; index < BOARD_SENSORS.size(); ++index) {
        if ((hardware.sensorsSet & (1u << index)) != 0)
            members += ", \"" + std::string(STATE_SENSOR_PREFIX) + BOARD_SENSORS[index].name +
                       "\": " + std::to_string(hardware.sensors[index]);
    }
    for (uint32_t bay = 0; bay < BOARD_PAGE_PSU_BAYS; ++bay) {
        if (hardware.psuLines[bay] != 0)
            members += ", \"" + std::string(STATE_PSU_LINES[bay]) +
                       "\": " + std::to_string(hardware.psuLines[bay]);
    }
    if (hardware.rtcBatteryFailed != 0)
        members += ", \"" + std::string(STATE_RTC_BATTERY_FAILED) + "\": 1";
    for (uint32_t slot = 0; slot < BOARD_PAGE_CAGES; ++slot) {
        const vornakCageStateT &cage = hardware.cages[slot];
        if (cage.kind == BOARD_CAGE_EMPTY)
            continue;
        const std::string key = ", \"" + std::string(STATE_CAGE_PREFIX) + std::to_string(slot + 1);
        members += key + STATE_CAGE_KIND + "\": " + std::to_string(cage.kind) +
                   key + STATE_CAGE_LINES + "\": " + std::to_string(cage.lines) +
                   key + STATE_CAGE_LINK + "\": " + std::to_string(cage.link);
    }
    return members;
}

// Moves a state file that cannot be read to the first free name
// "state.json.damaged-N", never over another file, so the launcher can
// start afresh and nothing is lost; false with errno when it cannot.
bool StateSetAside(const std::string &path, std::string *aside)
{
    for (uint32_t number = 1; number <= STATE_ASIDE_MAX; ++number) {
        *aside = path + STATE_DAMAGED_SUFFIX + std::to_string(number);
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside->c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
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
    if (failed) {
        *error = path + ": read failed";
        return false;
    }
    vornakStateT parsed;
    if (count <= STATE_FILE_MAX && StateParse(std::string_view(text, count), &parsed)) {
        *state = parsed;
        return true;
    }
    const std::string why = count == 0              ? "empty"
                            : count > STATE_FILE_MAX ? "longer than a state this launcher writes"
                                                     : "not a state this launcher wrote";
    std::string aside;
    if (!StateSetAside(path, &aside)) {
        *error = path + ": " + why + ", and it cannot be set aside: " + std::strerror(errno);
        return false;
    }
    std::fprintf(stderr, "vornak: %s: %s; kept as %s, the unit starts from the default state\n",
                 path.c_str(), why.c_str(), aside.c_str());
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
    const int length = std::snprintf(text, sizeof text, "{\"%s\": %u, \"%s\": %u, \"%s\": %u%s%s}\n",
                                     STATE_RESETS, state.resets, STATE_BOOT_KEY,
                                     static_cast<unsigned>(state.bootKey), STATE_REASON,
                                     state.reason, selection,
                                     HardwareMembers(state.hardware).c_str());
    if (length < 0 || static_cast<size_t>(length) >= sizeof text) {
        *error = StatePath(directory) + ": state too long";
        return false;
    }
    return VornakFileReplace(StatePath(directory), text, static_cast<size_t>(length), error);
}

bool VornakStateHardwareTake(const boardPageT &page, vornakStateT *state)
{
    vornakHardwareStateT hardware;
    hardware.sensorsSet = page.sensorsSet.load();
    for (uint32_t index = 0; index < BOARD_PAGE_SENSORS; ++index) {
        if ((hardware.sensorsSet & (1u << index)) != 0)
            hardware.sensors[index] = page.sensors[index].load();
    }
    for (uint32_t bay = 0; bay < BOARD_PAGE_PSU_BAYS; ++bay) {
        if (page.psu[bay].present.load() != 0)
            hardware.psuLines[bay] = page.psu[bay].lines.load() | BOARD_PAGE_PSU_PRESENT;
    }
    hardware.rtcBatteryFailed = page.rtcBatteryFailed.load() != 0 ? 1 : 0;
    for (uint32_t slot = 0; slot < BOARD_PAGE_CAGES; ++slot) {
        const boardPageCageT &cage = page.cages[slot];
        vornakCageStateT *kept = &hardware.cages[slot];
        kept->kind = cage.kind.load();
        if (kept->kind == BOARD_CAGE_EMPTY)
            continue;
        kept->lines = cage.lines.load() & STATE_CAGE_LINES_ALL;
        kept->link = cage.link.load();
    }
    if (hardware == state->hardware)
        return false;
    state->hardware = hardware;
    return true;
}

void VornakStateHardwareRestore(const std::string &directory, const vornakStateT &state,
                                boardPageT *page)
{
    const vornakHardwareStateT &hardware = state.hardware;
    for (uint32_t index = 0; index < BOARD_SENSORS.size(); ++index) {
        if ((hardware.sensorsSet & (1u << index)) != 0)
            BoardSensorMilliSet(page, index, hardware.sensors[index]);
    }
    for (uint32_t bay = 0; bay < BOARD_PAGE_PSU_BAYS; ++bay) {
        if (hardware.psuLines[bay] != 0)
            VornakBayPsuRestore(directory, page, bay, hardware.psuLines[bay]);
    }
    page->rtcBatteryFailed.store(hardware.rtcBatteryFailed);
    for (uint32_t cage = 1; cage <= BOARD_PAGE_CAGES; ++cage) {
        const vornakCageStateT &kept = hardware.cages[cage - 1];
        std::error_code error;
        if (kept.kind == BOARD_CAGE_EMPTY ||
            !std::filesystem::exists(BoardCageMemoryPath(directory, cage), error))
            continue;
        BoardPageCageInsert(page, cage, kept.kind, kept.lines);
        BoardPageCageLinkSet(page, cage, kept.link);
    }
    BoardPageHardwareChanged(page);
}
