// The pieces of the control commands' arguments that several commands read:
// words, "key=value" options, decimal numbers, hex-or-decimal numbers and
// module serial numbers.
#include <map>
#include <string>
#include <vector>

#include "board_page.h"
#include "vornak_control.h"

namespace {

// Nine digits always fit 32 bits.
constexpr size_t NUMBER_DIGITS_MAX = 9;
// Ten digits of either base always fit 64 bits, so the range check sees the
// whole value.
constexpr size_t HEX_OR_DECIMAL_DIGITS_MAX = 10;
constexpr char PRINTABLE_FIRST = '!';
constexpr char PRINTABLE_LAST = '~';

}  // namespace

bool VornakControlWordsSplit(const std::string &text, std::vector<std::string> *words)
{
    std::string word;
    bool quoted = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted && c == '"') {
            // The closing quote ends its word.
            if (at + 1 < text.size() && text[at + 1] != ' ')
                return false;
            quoted = false;
        } else if (c == '"' && (word.empty() || word.find('=') == word.size() - 1)) {
            quoted = true;
        } else if (c == ' ' && !quoted) {
            words->push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    words->push_back(word);
    return !quoted;
}

bool VornakControlOptionsParse(const std::vector<std::string> &words, size_t first,
                               const std::vector<const char *> &keys,
                               vornakControlOptionsT *options)
{
    for (size_t index = first; index < words.size(); ++index) {
        const size_t equals = words[index].find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = words[index].substr(0, equals);
        bool known = false;
        for (const char *each : keys)
            known = known || key == each;
        if (!known || !options->emplace(key, words[index].substr(equals + 1)).second)
            return false;
    }
    return true;
}

bool VornakControlNumberParse(const std::string &text, uint32_t minimum, uint32_t maximum,
                              uint32_t *number)
{
    if (text.empty() || text.size() > NUMBER_DIGITS_MAX ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *number = static_cast<uint32_t>(std::stoul(text));
    return *number >= minimum && *number <= maximum;
}

bool VornakControlHexOrDecimalParse(const std::string &text, uint32_t minimum,
                                    uint32_t maximum, uint32_t *number)
{
    const bool hex = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0;
    const std::string digits = hex ? text.substr(2) : text;
    const char *allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.size() > HEX_OR_DECIMAL_DIGITS_MAX ||
        digits.find_first_not_of(allowed) != std::string::npos)
        return false;
    const unsigned long long value = std::stoull(digits, nullptr, hex ? 16 : 10);
    if (value < minimum || value > maximum)
        return false;
    *number = static_cast<uint32_t>(value);
    return true;
}

bool VornakControlModuleSerialValid(const std::string &serial)
{
    if (serial.empty() || serial.size() > BOARD_PAGE_MODULE_SERIAL_MAX)
        return false;
    for (const char c : serial)
        if (c < PRINTABLE_FIRST || c > PRINTABLE_LAST)
            return false;
    return true;
}
