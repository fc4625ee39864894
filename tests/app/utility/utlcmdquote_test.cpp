// A value written with the configuration quote rule reads back whole through
// the command-line tokenizer, as the last item of a line and followed by
// another item, and a value the rule leaves bare stays bare.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cmd.h"
#include "utlcmd.h"
#include "utlcmdquote.h"

namespace {

// The items of `line`: keyword and value of each, until the line ends.
std::vector<std::pair<std::string, std::string>> Items(std::string line)
{
    line += "\r";
    cmdContextT context{};
    context.line = line.data();
    std::vector<std::pair<std::string, std::string>> items;
    utlCmdItemT item;
    while (utlCmdTokenGet(&context, &item) == 1) {
        // A help request shows as "<help>" after the value it ended.
        const bool help = item.end == UTL_CMD_END_VALUE_HELP || item.end == UTL_CMD_END_KEYWORD_HELP;
        items.emplace_back(std::string(item.par.strPt, item.par.length),
                           std::string(item.value.strPt, item.value.length) + (help ? "<help>" : ""));
        if (item.end != UTL_CMD_END_MORE)
            break;
    }
    return items;
}

TEST(UtlCmdQuote, WrittenValuesReadBackWholeBeforeAndAfterAnotherItem)
{
    struct caseT {
        const char *value;
        const char *written;  // the value as the rule writes it
    };
    const caseT cases[] = {
        {"plain", "plain"},
        {"my host", "\"my host\""},
        {"a=b", "\"a=b\""},
        {"x,y", "\"x,y\""},
        {"it's", "\"it's\""},
        {"why?", "\"why?\""},
        {"tab\there", "\"tab\there\""},
        {"a=b, c'd ?", "\"a=b, c'd ?\""},
        {"say\"hi", "say\"hi"},
        {"end\"", "end\""},
        {"pub?", "\"pub?\""},
        // Bare because of its quote: a blank keeps the final "?" data.
        {"vt\"1?", "vt\"1? "},
        {"", "\"\""},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.value);
        const std::string written = std::string(utlCmdQuote(c.value)) + c.value + utlCmdQuoteClose(c.value);
        EXPECT_EQ(written, c.written);
        using itemsT = std::vector<std::pair<std::string, std::string>>;
        EXPECT_EQ(Items("name=" + written), (itemsT{{"name", c.value}}));
        EXPECT_EQ(Items("name=" + written + " entry=1"), (itemsT{{"name", c.value}, {"entry", "1"}}));
    }
}

TEST(UtlCmdQuote, AlwaysQuotedTextsGoBareOnlyWithADoubleQuote)
{
    EXPECT_STREQ(utlCmdQuoteAlways("edge ports"), "\"");
    EXPECT_STREQ(utlCmdQuoteAlways("edge"), "\"");
    EXPECT_STREQ(utlCmdQuoteAlways("desk\"4"), "");
    EXPECT_STREQ(utlCmdQuote("ab", 1), "");
    EXPECT_STREQ(utlCmdQuote("a b", 1), "");
    EXPECT_STREQ(utlCmdQuote("a b", 3), "\"");
}

}  // namespace
