// The loader's settings on a booted unit: SET LOADER with every parameter,
// SHOW LOADER's defaults (the password never shown), the "set loader" lines
// CREATE CONFIG writes in their order, the settings back after a reboot from
// that configuration, and the DEFAULT values taking them back to their
// initial values (the lines gone with them); the refusals and the DEFAULT
// forms of SERVER. One unit; as root, skipped otherwise.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "loader_peers.h"

namespace {

constexpr char PASSWORD[] = "Pw4loader";

class LoaderCommandsPeersTest : public LoaderSuiteT {
protected:
    static void SetUpTestSuite() { UnitStart("lc"); }
    // The "set loader" lines of a configuration file of the flash.
    static std::vector<std::string> LoaderLines(const std::string &file)
    {
        std::string bytes;
        EXPECT_TRUE(LoaderVolumeFile(*unit_, "flash", file, &bytes));
        std::vector<std::string> lines;
        std::istringstream text(bytes);
        for (std::string line; std::getline(text, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (LoaderLower(line).rfind("set loader", 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }
};

// Whether the words come in the line in this order.
::testing::AssertionResult InOrder(const std::string &line, const std::vector<std::string> &words)
{
    size_t at = 0;
    for (const std::string &word : words) {
        const size_t found = LoaderLower(line).find(LoaderLower(word), at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << word << "\" not in order in: " << line;
        at = found + word.size();
    }
    return ::testing::AssertionSuccess();
}

TEST_F(LoaderCommandsPeersTest, EveryDefaultIsShownWrittenRestoredAndTakenBack)
{
    const std::string set = Command(std::string("set loader method=http server=198.18.255.2 file=rel/q201.pkg "
                                                "destfile=local.pkg destination=nvs delay=30 asyn=1 "
                                                "proxyport=8080 httpproxy=198.18.255.3 servport=8000 "
                                                "username=alice password=") +
                                    PASSWORD + " baseobject=quillonbase attribute=crl keyid=5");
    ASSERT_TRUE(LoaderHas(set, "Operation successful")) << set;

    const auto defaultsShown = [](const std::string &show) {
        EXPECT_TRUE(LoaderHas(show, "Loader Information")) << show;
        EXPECT_EQ(LoaderShown(show, "Defaults:", "Method"), "HTTP") << show;
        EXPECT_EQ(LoaderShown(show, "Defaults:", "File"), "rel/q201.pkg") << show;
        EXPECT_EQ(LoaderShown(show, "Defaults:", "Destination File"), "local.pkg") << show;
        EXPECT_EQ(LoaderShown(show, "Defaults:", "Server"), "198.18.255.2") << show;
        EXPECT_EQ(LoaderShown(show, "Defaults:", "HTTP Proxy"), "198.18.255.3") << show;
        EXPECT_EQ(LoaderShown(show, "Defaults:", "Proxy Port"), "8080") << show;
        EXPECT_EQ(LoaderShown(show, "Defaults:", "Asyn"), "1") << show;
        EXPECT_EQ(LoaderShown(show, "Defaults:", "Destination"), "NVS") << show;
        EXPECT_EQ(LoaderShown(show, "Defaults:", "Delay (sec)"), "30") << show;
        EXPECT_FALSE(LoaderHas(show, PASSWORD)) << show;
    };
    const std::string show = Command("show loader");
    defaultsShown(show);

    ASSERT_TRUE(LoaderHas(Command("create config=loader.cfg"), "Operation successful"));
    const std::vector<std::string> lines = LoaderLines("loader.cfg");
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(InOrder(lines[0], {"set loader", " method=http", " server=198.18.255.2", " servport=8000",
                                   " usern=alice", std::string(" pass=") + PASSWORD, " keyid=5",
                                   " httpproxy=198.18.255.3", " proxyport=8080", " attribute=crl",
                                   " baseobject=quillonbase", " asyn=1", " dest=nvs", " delay=30"}));
    EXPECT_TRUE(InOrder(lines[1], {"set loader ", "file=rel/q201.pkg", "destfile=local.pkg"}));

    // The configuration restores every default at the next boot.
    ASSERT_TRUE(LoaderHas(Command("set config=loader.cfg"), "Operation successful"));
    size_t from = 0;
    ASSERT_TRUE(LoaderUnitReboot(*unit_, &from));
    defaultsShown(Command("show loader"));
    // What SHOW LOADER does not show (port, user, password, key, attribute,
    // base object) came back too: the configuration made again is the same.
    ASSERT_TRUE(LoaderHas(Command("create config=again.cfg"), "Operation successful"));
    EXPECT_EQ(LoaderLines("again.cfg"), lines);

    // DEFAULT takes each setting back; FILE has no DEFAULT form, so only
    // the line of the file is left.
    const std::string back = Command("set loader method=default server=default destfile=default "
                                     "destination=default delay=default asyn=default proxyport=default "
                                     "httpproxy=default servport=default username=default password=default "
                                     "baseobject=default attribute=default keyid=default");
    ASSERT_TRUE(LoaderHas(back, "Operation successful")) << back;
    const std::string initial = Command("show loader");
    EXPECT_EQ(LoaderShown(initial, "Defaults:", "Method"), "TFTP") << initial;
    EXPECT_EQ(LoaderShown(initial, "Defaults:", "Server"), "-") << initial;
    EXPECT_EQ(LoaderShown(initial, "Defaults:", "HTTP Proxy"), "-") << initial;
    EXPECT_EQ(LoaderShown(initial, "Defaults:", "Proxy Port"), "Default ( 80 )") << initial;
    EXPECT_EQ(LoaderShown(initial, "Defaults:", "Asyn"), "-") << initial;
    EXPECT_EQ(LoaderShown(initial, "Defaults:", "Destination"), "Flash") << initial;
    EXPECT_EQ(LoaderShown(initial, "Defaults:", "Delay (sec)"), "0") << initial;
    EXPECT_EQ(LoaderShown(initial, "Defaults:", "Destination File"), "-") << initial;
    ASSERT_TRUE(LoaderHas(Command("create config=loader.cfg"), "Operation successful"));
    const std::vector<std::string> left = LoaderLines("loader.cfg");
    ASSERT_EQ(left.size(), 1u) << ::testing::PrintToString(left);
    EXPECT_TRUE(InOrder(left[0], {"set loader ", "file=rel/q201.pkg"}));
    EXPECT_FALSE(LoaderHas(left[0], "destfile=")) << left[0];
    ASSERT_TRUE(LoaderHas(Command("set config=boot.cfg"), "Operation successful"));
}

TEST_F(LoaderCommandsPeersTest, SetLoaderRefusalsAndTheDefaultFormsOfServer)
{
    EXPECT_TRUE(LoaderHas(Command("set loader"), "At least one of SERVER, FILE, DELAY and DESTINATION required"));
    EXPECT_TRUE(LoaderHas(Command("set loader asyn=default"), "Operation successful"));
    EXPECT_TRUE(LoaderHas(Command("set loader asyn=9"), "The specified asyn is not valid"));
    // A name shorter than "DEF" is a host name; "DEF" to "DEFAULT" clear it.
    struct {
        const char *value;
        const char *shown;
    } const servers[] = {{"198.18.255.9", "198.18.255.9"}, {"DE", "DE"}, {"defa", "-"},
                         {"tftp.example", "tftp.example"}, {"DEF", "-"},  {"198.18.255.9", "198.18.255.9"},
                         {"DEFAULT", "-"}};
    for (const auto &server : servers) {
        SCOPED_TRACE(server.value);
        ASSERT_TRUE(LoaderHas(Command(std::string("set loader server=") + server.value), "Operation successful"));
        const std::string show = Command("show loader");
        EXPECT_EQ(LoaderShown(show, "Defaults:", "Server"), server.shown) << show;
    }
}

}  // namespace
