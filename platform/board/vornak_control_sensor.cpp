// The environment sensors' commands of the control socket, set on the
// board-state page where the kernel's monitor-chip models read them:
//   sensor set NAME VALUE   a voltage in volts or a temperature in degrees
//                           Celsius, up to three decimals (a temperature
//                           may be negative)
//   sensor show             every sensor's value in thousandths of its unit
//   fan set NAME RPM        a fan's speed in revolutions per minute
// The names are the board's sensor table's (board_model_sensors.h).
#include <cstdint>
#include <string>
#include <vector>

#include "board_model_sensors.h"
#include "board_page.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_SENSOR[] = "sensor takes: set NAME VALUE, show";
constexpr char ERROR_FAN[] = "fan takes: set NAME RPM";
constexpr char ERROR_NAME[] = "no sensor of that name";
constexpr char ERROR_NOT_FAN[] = "no fan of that name";
constexpr char ERROR_IS_FAN[] = "that sensor is a fan: use fan set NAME RPM";
constexpr char ERROR_VOLTAGE[] = "VALUE of a voltage must be 0 to 100 volts, up to 3 decimals";
constexpr char ERROR_TEMPERATURE[] =
    "VALUE of a temperature must be -273 to 1000 degrees Celsius, up to 3 decimals";
constexpr char ERROR_RPM[] = "RPM must be a number from 0 to 1000000";
constexpr char SET_WORD[] = "set";
constexpr char SHOW_WORD[] = "show";

// A sensor's value as the user gives it: whether it may carry decimals, and
// the reply when it is not one the sensor takes (its range is the board's
// sensor table's, BoardSensorMilliValid).
struct valueFormT {
    bool decimals;
    const char *error;
};

// Indexed by boardSensorKindT.
constexpr valueFormT valueForms_f[] = {
    {true, ERROR_VOLTAGE},
    {true, ERROR_TEMPERATURE},
    {false, ERROR_RPM},
};

constexpr uint32_t MILLI_DIGITS = 3;
// Whole digits beyond what any sensor's range needs are refused before they
// could overflow.
constexpr size_t WHOLE_DIGITS_MAX = 7;

// "[-]D[.DDD]" in thousandths; false for anything else.
bool MilliParse(const std::string &text, bool decimals, int64_t *milli)
{
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        at = 1;
    const size_t point = text.find('.', at);
    const std::string whole = text.substr(at, point == std::string::npos ? point : point - at);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.empty() || whole.size() > WHOLE_DIGITS_MAX ||
        whole.find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (point != std::string::npos &&
        (!decimals || fraction.empty() || fraction.size() > MILLI_DIGITS ||
         fraction.find_first_not_of("0123456789") != std::string::npos))
        return false;
    int64_t value = std::stoll(whole) * 1000;
    int64_t scale = 100;
    for (const char digit : fraction) {
        value += (digit - '0') * scale;
        scale /= 10;
    }
    *milli = negative ? -value : value;
    return true;
}

// "NAME VALUE" for a sensor of one of the kinds accepted; the reply.
std::string SensorSet(boardPageT *page, const std::vector<std::string> &words, bool fan)
{
    const int32_t index = BoardSensorFind(words[1].c_str());
    if (index < 0)
        return VornakControlError(fan ? ERROR_NOT_FAN : ERROR_NAME);
    const boardSensorKindT kind = BOARD_SENSORS[static_cast<uint32_t>(index)].kind;
    if ((kind == boardSensorKindT::Fan) != fan)
        return VornakControlError(fan ? ERROR_NOT_FAN : ERROR_IS_FAN);
    const valueFormT &form = valueForms_f[static_cast<uint32_t>(kind)];
    int64_t milli = 0;
    if (!MilliParse(words[2], form.decimals, &milli) ||
        !BoardSensorMilliValid(static_cast<uint32_t>(index), milli))
        return VornakControlError(form.error);
    BoardSensorMilliSet(page, static_cast<uint32_t>(index), static_cast<int32_t>(milli));
    return VornakControlDone(fan ? "fan set" : "sensor set");
}

// {"sensors":{"NAME":MILLI,...}} in the table's order.
std::string SensorsShow(const boardPageT *page)
{
    std::string reply = "{\"sensors\":{";
    for (uint32_t index = 0; index < BOARD_SENSORS.size(); ++index) {
        reply += index == 0 ? "\"" : ",\"";
        reply += std::string(BOARD_SENSORS[index].name) +
                 "\":" + std::to_string(BoardSensorMilliGet(page, index));
    }
    return reply + "}}";
}

}  // namespace

std::string VornakControlSensorServe(const std::string &, boardPageT *page,
                                     const std::string &argument)
{
    std::vector<std::string> words;
    if (!VornakControlWordsSplit(argument, &words))
        return VornakControlError(ERROR_SENSOR);
    if (words.size() == 1 && words[0] == SHOW_WORD)
        return SensorsShow(page);
    if (words.size() != 3 || words[0] != SET_WORD)
        return VornakControlError(ERROR_SENSOR);
    return SensorSet(page, words, false);
}

std::string VornakControlFanServe(const std::string &, boardPageT *page,
                                  const std::string &argument)
{
    std::vector<std::string> words;
    if (!VornakControlWordsSplit(argument, &words) || words.size() != 3 || words[0] != SET_WORD)
        return VornakControlError(ERROR_FAN);
    return SensorSet(page, words, true);
}
