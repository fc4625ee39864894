// The boards of the unit as the unit information service describes them:
// one row each of SHOW SYSTEM's installed hardware, and the per-board
// details of SHOW SYSTEM BOARDS.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>

#include "cmd.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_show.h"
#include "shim_board_info.h"
#include "sysmod.h"
#include "uis_interface.h"
#include "utlprint.h"

namespace {

constexpr uint32_t LABEL_WIDTH = 42;
constexpr uint32_t BOARD_NAME_MAX = 32;
constexpr char INACTIVE[] = " (inactive)";
constexpr uint32_t BAY_NAME_WIDTH = 4;
constexpr uint32_t BAY_ENTRY_NAME_OFFSET = 64;

// Bay names by bay number.
constexpr const char *bayNames_f[] = {"PSU1", "PSU2", "Bay1", "Bay2"};
constexpr char manufacturers_f[] = " I??????A???LSD";
constexpr char regions_f[] = "UCAEDSN12 ";
constexpr const char *months_f[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char *prototypeLetters_f[] = {"X?", "X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8"};
constexpr const char *releasedLetters_f[] = {"?", "A", "B", "C", "D", "E", "F", "G", "H",
                                             "I", "J", "K", "L", "M", "N", "O", "P"};

// The board classes by the names the displays give them, each short enough
// for the class column of the installed-hardware row; another class reads
// "Class" and its number.
struct classNameT {
    uint32_t boardClass;
    const char *name;
};
constexpr classNameT classNames_f[] = {{UIS_BOARD_CLASS_MAIN, "Base"},
                                       {UIS_BOARD_CLASS_EXPANSION_MODULE, "Expansion"},
                                       {UIS_BOARD_CLASS_POWER_SUPPLY, "PSU"}};
constexpr uint32_t CLASS_COLUMN_WIDTH = 9;
constexpr uint32_t TYPE_COLUMN_WIDTH = 3;

struct boardT {
    uisBoardFieldsT fields;
    char className[UIS_BAY_RECORD_SIZE];
};

// The board of that instance; false when there is none.
bool boardRead_f(uint32_t instance, boardT *board)
{
    uisBoardRecordT record{};
    if (UisBoardRecordGet(instance, &record) != UIS_STATUS_SUCCESS)
        return false;
    UisBoardFieldsDecode(&record, &board->fields);
    const classNameT *known = std::find_if(
        std::begin(classNames_f), std::end(classNames_f),
        [&board](const classNameT &entry) { return entry.boardClass == board->fields.boardClass; });
    if (known != std::end(classNames_f))
        std::snprintf(board->className, sizeof board->className, "%s", known->name);
    else
        std::snprintf(board->className, sizeof board->className, "Class %u",
                      static_cast<unsigned>(board->fields.boardClass));
    // A board in a bay is named by the bay's entry.
    if (board->fields.holderBoard != UIS_INSTANCE_NONE &&
        board->fields.holderBay != UIS_INSTANCE_NONE) {
        uint8_t bay[UIS_BAY_RECORD_SIZE] = {};
        if (UisBoardBayGet(board->fields.holderBoard, board->fields.holderBay, bay) ==
            UIS_STATUS_SUCCESS) {
            const char *name = reinterpret_cast<const char *>(bay + BAY_ENTRY_NAME_OFFSET);
            const size_t length = strnlen(name, UIS_BAY_RECORD_SIZE - BAY_ENTRY_NAME_OFFSET - 1);
            if (length > 0)
                std::snprintf(board->className, sizeof board->className, "%.*s",
                              static_cast<int>(length), name);
        }
    }
    return true;
}

const char *revisionLetters_f(const uisBoardFieldsT &fields, bool *prototype)
{
    *prototype = fields.pcbRevisionKind != 0;
    if (*prototype)
        return fields.pcbRevisionLetter < std::size(prototypeLetters_f)
                   ? prototypeLetters_f[fields.pcbRevisionLetter]
                   : prototypeLetters_f[0];
    return fields.pcbRevisionLetter < std::size(releasedLetters_f)
               ? releasedLetters_f[fields.pcbRevisionLetter]
               : releasedLetters_f[0];
}

const char *boardName_f(uint32_t instance, const uisBoardFieldsT &fields)
{
    const char *name = boardNameGet(instance);
    return name != nullptr && name[0] != '\0' ? name : UisBoardTypeNameGet(fields.boardType);
}

// The label, the dots that bring it (with the space after it) to the
// label width, and the space before the value.
void label_f(uint32_t handle, const char *label)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(label));
    const uint32_t dots = length + 1 < LABEL_WIDTH ? LABEL_WIDTH - length - 1 : 0;
    utlPrint(handle, "%s %r ", label, '.', dots);
}

void boardDetailsShow_f(uint32_t handle, uint32_t instance, const boardT &board)
{
    const uisBoardFieldsT &fields = board.fields;
    label_f(handle, "  Board instance");
    utlPrint(handle, "%U   (%s)\r\n", instance + 1, -3, board.className);
    label_f(handle, "  Board type number");
    const char *typeName = UisBoardTypeNameGet(fields.boardType);
    utlPrint(handle, "%U (%W)\r\n", fields.boardType, -5, typeName,
             static_cast<uint32_t>(std::strlen(typeName)), BOARD_NAME_MAX);
    label_f(handle, "  Serial number");
    utlPrint(handle, "%w\r\n", fields.serialNumber, UIS_BOARD_SERIAL_SIZE - 1);
    label_f(handle, "  PCB revision");
    bool prototype = false;
    utlPrint(handle, "%s-%u\r\n", revisionLetters_f(fields, &prototype), fields.pcbRevisionNumber);
    label_f(handle, "  Manufacturer ID");
    utlPrint(handle, "%c\r\n",
             fields.manufacturerIndex < sizeof manufacturers_f - 1
                 ? manufacturers_f[fields.manufacturerIndex]
                 : '?');
    label_f(handle, "  Manufactured date");
    const uint32_t month = fields.manufactureMonth;
    utlPrint(handle, "%s %u\r\n", month >= 1 && month <= 12 ? months_f[month - 1] : "???",
             fields.manufactureYear);
    label_f(handle, "  Region ID");
    utlPrint(handle, "%c\r\n",
             fields.regionIndex < sizeof regions_f - 1 ? regions_f[fields.regionIndex] : '?');
    label_f(handle, "  MAC address");
    static constexpr uint8_t NO_MAC[UIS_BOARD_MAC_SIZE] = {};
    if (std::memcmp(fields.macAddress, NO_MAC, sizeof NO_MAC) == 0)
        utlPrintString(handle, "none\r\n");
    else
        utlPrint(handle, "%E\r\n", fields.macAddress);
    label_f(handle, "  PCB BOM revision");
    utlPrint(handle, "%w\r\n", fields.pcbBomRevision, UIS_BOARD_BOM_SIZE - 1);
}

}  // namespace

void sysBoardRowShow(uint16_t handle, uint32_t index)
{
    boardT board{};
    if (!boardRead_f(index, &board))
        return;
    const uisBoardFieldsT &fields = board.fields;
    utlPrint(handle, "%w %U  ", board.className, CLASS_COLUMN_WIDTH, fields.boardType, TYPE_COLUMN_WIDTH);
    if (fields.holderBay < std::size(bayNames_f) && fields.holderBoard != UIS_INSTANCE_NONE)
        utlPrint(handle, "%w", bayNames_f[fields.holderBay], BAY_NAME_WIDTH);
    else
        utlPrint(handle, "%r", ' ', BAY_NAME_WIDTH);

    char name[BOARD_NAME_MAX + sizeof INACTIVE];
    std::snprintf(name, sizeof name, "%.*s%s", static_cast<int>(BOARD_NAME_MAX),
                  boardName_f(index, fields),
                  UisBoardStateIs(index, UIS_BOARD_STATE_ACTIVE) != FALSE ? "" : INACTIVE);
    utlPrint(handle, "  %w  ", name, BOARD_NAME_MAX);
    // The host id column belongs to the base board; other rows keep it blank.
    if (fields.boardClass == UIS_BOARD_CLASS_MAIN)
        utlPrint(handle, " %U ", sysHostIdGet(), 4);
    else
        utlPrint(handle, "%r", ' ', 6);

    if (fields.boardType == 0) {
        utlPrint(handle, "%r", ' ', 5);
    } else {
        bool prototype = false;
        const char *letters = revisionLetters_f(fields, &prototype);
        utlPrint(handle, prototype ? "%s-%U" : "%s-%U ", letters, fields.pcbRevisionNumber, -2);
    }
    utlPrint(handle, "%s\r\n", fields.serialNumber);
}

void sysBoardInfoShow(cmdContextT *context)
{
    const uint32_t handle = context->handle;
    utlPrint(handle, "\r\n Board Information\r\n%r\r\n", '-', SYS_RULE_WIDTH);
    uint32_t instance = UIS_INSTANCE_NONE;
    bool first = true;
    while (UisBoardNext(instance, &instance) == UIS_STATUS_SUCCESS) {
        boardT board{};
        if (!boardRead_f(instance, &board))
            continue;
        if (!first)
            utlPrintString(handle, "\r\n");
        first = false;
        boardDetailsShow_f(handle, instance, board);
    }
    utlPrint(handle, "%r\r\n", '-', SYS_RULE_WIDTH);
}

int32_t sysBoardInfoShowCmd(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    sysBoardInfoShow(context);
    return 1;
}
