// The GUI commands' tables: the debug option keywords, the parameter
// descriptors and the records the verb tables' GUI entries select.
#include "guicmd.h"
#include "guidebug.h"

namespace {

using namespace utlCmdRow;

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT DEBUG_OPTIONS_f[] = {
    {"\003ALL", EXACT, 0, GUI_DEBUG_ALL},
    {"\003VARIABLE", EXACT, 0, GUI_DEBUG_VARIABLE},
    {"\003ELEMENT", EXACT, 0, GUI_DEBUG_ELEMENT},
    {"\005STATEMENT", EXACT, 0, GUI_DEBUG_STATEMENT},
    {"\003OBJECT", EXACT, 0, GUI_DEBUG_OBJECT},
    {"\002IF", EXACT, 0, GUI_DEBUG_IF},
    {"\003SELECT", EXACT, 0, GUI_DEBUG_SELECT},
    {"\003SERVERINSERT", EXACT, 0, GUI_DEBUG_SERVERINSERT},
    {"\003COMMAND", EXACT, 0, GUI_DEBUG_COMMAND},
    {"\005STATS", EXACT, 0, GUI_DEBUG_STATS},
    END_K,
};

constexpr utlCmdParamT flag_f(const char *keyword, uint32_t id, const char *help)
{
    return {keyword, EXACT, 0, T_FLAG, static_cast<uint8_t>(id), NO_VALUE, 0, 0, 0, help, nullptr};
}
// A text whose value may be left out (the handler names the missing value);
// a value longer than the block keeps is refused by the parser.
constexpr utlCmdParamT text_f(const char *keyword, uint32_t id, uint32_t size, const char *help)
{
    return {keyword, EXACT, 0, T_STRING, static_cast<uint8_t>(id), UTL_CMD_PARAM_MAX, 0, 0, size - 1, help,
            nullptr};
}

constexpr utlCmdParamT GUI_P = flag_f("\003GUI", GUI_PARAM_GUI, "The web-based graphical user interface");
constexpr utlCmdParamT DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD_LIST, GUI_PARAM_DEBUG, 0, DEBUG_OPTIONS_f, 0, 0,
                               "The GUI debugging options", nullptr};
constexpr utlCmdParamT SHOW_DEBUG_P = flag_f("\003DEBUG", GUI_PARAM_DEBUG, "The GUI debugging options in use");
constexpr utlCmdParamT VARIABLE_P =
    text_f("\003VARIABLE", GUI_PARAM_VARIABLE, GUI_CMD_VARIABLE_SIZE, "The name of a GUI variable");
constexpr utlCmdParamT VALUE_P =
    text_f("\003VALUE", GUI_PARAM_VALUE, GUI_CMD_VALUE_SIZE, "The variable's new value, or (default)");
constexpr utlCmdParamT PAGE_P = text_f("\003PAGE", GUI_PARAM_PAGE, GUI_CMD_PAGE_SIZE, "The name of a GUI page");
constexpr utlCmdParamT ELEMENT_P = flag_f("\003ELEMENT", GUI_PARAM_ELEMENT, "The resource file's elements");
constexpr utlCmdParamT FILE_P = flag_f("\003FILE", GUI_PARAM_FILE, "The resource file's embedded files");
constexpr utlCmdParamT ALL_P = flag_f("\003ALL", GUI_PARAM_ALL, "The pages, elements and files");
constexpr utlCmdParamT STATS_P = flag_f("\005STATS", GUI_PARAM_STATS, "The GUI's statistics");
constexpr utlCmdParamT TEXT_P = flag_f("\003TEXT", GUI_PARAM_TEXT, "The resource file's text blocks");
constexpr utlCmdParamT FULL_P = flag_f("\003FULL", GUI_PARAM_FULL, "The full form of a display");

constexpr utlCmdParamT SWITCH_PARAMS_f[] = {GUI_P, DEBUG_P, END_P};
constexpr utlCmdParamT SET_PARAMS_f[] = {GUI_P, VARIABLE_P, VALUE_P, PAGE_P, END_P};
// RESET GUI takes no parameter; it knows SHOW's so that it can refuse any
// of them with one message.
constexpr utlCmdParamT SHOW_PARAMS_f[] = {GUI_P,   ELEMENT_P, FILE_P,  PAGE_P, VARIABLE_P, SHOW_DEBUG_P,
                                          ALL_P,   STATS_P,   TEXT_P,  FULL_P, END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT handler)
{
    return {name, params, guiCmdParamsClear, guiCmdParamCollect, handler, nullptr};
}

}  // namespace

const utlCmdRecordT guiCmdDisableRecord_g = record_f("DISABLE GUI", SWITCH_PARAMS_f, guiCmdDisable);
const utlCmdRecordT guiCmdEnableRecord_g = record_f("ENABLE GUI", SWITCH_PARAMS_f, guiCmdEnable);
const utlCmdRecordT guiCmdResetRecord_g = record_f("RESET GUI", SHOW_PARAMS_f, guiCmdReset);
const utlCmdRecordT guiCmdSetRecord_g = record_f("SET GUI", SET_PARAMS_f, guiCmdSet);
const utlCmdRecordT guiCmdShowRecord_g = record_f("SHOW GUI", SHOW_PARAMS_f, guiCmdShow);
