// The quote rule of the values a configuration writer puts on its lines.
#include <cstring>

#include "utlcmdquote.h"

namespace {

constexpr char QUOTE_f[] = "\"";
constexpr char BARE_f[] = "";
constexpr char BLANK_f[] = " ";
// What a bare value cannot keep: a blank or a tab ends it, a "?" before the
// end of the line asks for help; "=", "," and "'" are quoted as well, so
// that a value never reads as a list or as a second item.
constexpr char GUARDED_f[] = " \t=,'?";

}  // namespace

const char *utlCmdQuote(const char *text, uint32_t length)
{
    if (length == 0)
        return QUOTE_f;
    if (std::memchr(text, '"', length) != nullptr)
        return BARE_f;
    for (uint32_t i = 0; i < length; i++)
        if (text[i] != '\0' && std::strchr(GUARDED_f, text[i]) != nullptr)
            return QUOTE_f;
    return BARE_f;
}

const char *utlCmdQuote(const char *text) { return utlCmdQuote(text, static_cast<uint32_t>(std::strlen(text))); }

const char *utlCmdQuoteClose(const char *text, uint32_t length)
{
    const char *quote = utlCmdQuote(text, length);
    if (quote == BARE_f && length != 0 && text[length - 1] == '?')
        return BLANK_f;
    return quote;
}

const char *utlCmdQuoteClose(const char *text)
{
    return utlCmdQuoteClose(text, static_cast<uint32_t>(std::strlen(text)));
}

const char *utlCmdQuoteAlways(const char *text) { return std::strchr(text, '"') != nullptr ? BARE_f : QUOTE_f; }
