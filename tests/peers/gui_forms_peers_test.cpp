// Forms of the unit's web GUI that change the switch, submitted from a
// headless Chromium (fields filled and buttons clicked in the page) or by
// curl, with the unit's state read back at its console: a VLAN created and
// refused, ports added only where the VLAN module's check allows, a port
// disabled and enabled again, a display run as a page command, delayed
// commands in their order, the configuration saved, a script file written
// and configuration scripts uploaded. A User's submit, and a GET that names
// an action, change nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "gui_peers.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

// The page's error list, the rows of a table and the text of an element,
// as the browser reads them.
constexpr char ERRORS[] = "Array.from(document.querySelectorAll('#errors li'), l => l.textContent).join('|')";
std::string Rows(const std::string &table)
{
    return "Array.from(document.querySelectorAll('#" + table + " tr." + table.substr(0, table.size() - 1) +
           "'), r => r.innerText.replace(/\\t/g, ' ').trim()).join('|')";
}

// A script that sets the form's fields.
guiBrowserStepT Fill(const std::string &form, const std::vector<std::pair<std::string, std::string>> &fields)
{
    std::string script;
    for (const auto &[name, value] : fields)
        script += "document.querySelector('#" + form + " [name=" + name + "]').value = '" + value + "';";
    return {"run", script};
}
guiBrowserStepT Click(const std::string &selector)
{
    return {"submit", "document.querySelector('" + selector + "').click()"};
}

// The value after the dots of a "Name ...... value" row of a display.
std::string Row(const std::string &shown, const std::string &name)
{
    std::smatch match;
    const std::regex row(name + " \\.+ ([^\r\n]*?) *\r\n");
    return std::regex_search(shown, match, row) ? match[1].str() : "(none)";
}

class GuiFormsPeersTest : public GuiPeersTest<GuiFormsPeersTest> {
public:
    static guiPeersSetupT Layout()
    {
        guiPeersSetupT setup;
        setup.browser = true;
        return setup;
    }

protected:
    void SetUp() override
    {
        GuiPeersTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            ASSERT_TRUE(LogIn());
    }

    // The page's form submitted in the browser as the manager: the fields
    // set, then the button clicked; the page that follows, read.
    static guiBrowsedT Submit(const std::string &page, const std::string &form,
                              const std::vector<std::pair<std::string, std::string>> &fields,
                              const std::vector<std::string> &expressions, const std::string &screenshot = "",
                              const std::string &button = "")
    {
        return GuiBrowseSteps(Browser(), Url(page), GUI_PEERS_MANAGER,
                              {Fill(form, fields), Click(button.empty() ? "#" + form + " button" : button)},
                              expressions, screenshot);
    }
    // A POST of the fields by curl, url-encoded (-d) or multipart (-F).
    static guiPeersRunT Post(const std::string &page, const std::string &fields,
                             const std::string &auth = GUI_PEERS_MANAGER)
    {
        return Curl("-u '" + auth + "' " + fields + " '" + Url(page) + "'");
    }
    static std::string Port(uint32_t port) { return Command("show switch port=" + std::to_string(port)); }
    static size_t Count(const std::string &text, const std::string &part) { return HttpPeersCount(text, part); }
};

// The create form makes the VLAN the page then lists and the saved
// configuration holds; the same VID again shows the VLAN module's refusal
// and changes nothing. The add form runs the VLAN check first: allowed
// ports join, a port it refuses builds no command and the check's message
// is shown. The page names the request's privilege.
TEST_F(GuiFormsPeersTest, TheVlanFormsCreateAVlanAndAddOnlyThePortsTheCheckAllows)
{
    const guiBrowsedT created = Submit("vlans", "create", {{"NAME", "guiform"}, {"VID", "42"}},
                                       {Rows("vlans"), ERRORS, "document.getElementById('privilege').textContent"},
                                       "vlan-created");
    ASSERT_TRUE(created.driven) << created.output;
    EXPECT_EQ(created.status, 200);
    EXPECT_TRUE(HttpPeersHas(created.values[0], "42 guiform")) << created.values[0];
    EXPECT_EQ(created.values[1], "");
    EXPECT_EQ(created.values[2], "Signed in as Manager");
    EXPECT_EQ(Row(Command("show vlan=42"), "Name"), "guiform");

    const guiBrowsedT again =
        Submit("vlans", "create", {{"NAME", "guiother"}, {"VID", "42"}}, {Rows("vlans"), ERRORS}, "vlan-refused");
    ASSERT_TRUE(again.driven) << again.output;
    ASSERT_NE(again.values[1], "") << again.output;
    // The message the console gets for the same line.
    EXPECT_TRUE(HttpPeersHas(Command("create vlan=guiother vid=42"), again.values[1])) << again.values[1];
    EXPECT_EQ(Row(Command("show vlan=42"), "Name"), "guiform");
    EXPECT_FALSE(HttpPeersHas(again.values[0], "guiother")) << again.values[0];

    const guiBrowsedT added = Submit("vlans", "addports", {{"PVID", "42"}, {"PORTS", "3-4"}, {"FRAME", "0"}},
                                     {Rows("vlans"), ERRORS}, "vlan-ports");
    ASSERT_TRUE(added.driven) << added.output;
    EXPECT_EQ(added.values[1], "") << added.output;
    EXPECT_TRUE(HttpPeersHas(added.values[0], "42 guiform 3-4")) << added.values[0];
    EXPECT_EQ(Row(Command("show vlan=42"), "Untagged ports"), "3-4");

    const size_t adds = Count(Log(), "add vlan=42 port=");
    const guiBrowsedT refused = Submit("vlans", "addports", {{"PVID", "42"}, {"PORTS", "4"}, {"FRAME", "0"}},
                                       {ERRORS}, "vlan-ports-refused");
    ASSERT_TRUE(refused.driven) << refused.output;
    EXPECT_EQ(refused.values[0], "Port 4 already belongs to the VLAN specified") << refused.output;
    EXPECT_EQ(Row(Command("show vlan=42"), "Untagged ports"), "3-4");
    EXPECT_EQ(Count(Log(), "add vlan=42 port="), adds) << "the refused ports built a command";

    // The configuration page saves the configuration under the name typed.
    const guiBrowsedT saved = Submit("config", "save", {{"CONFIG", "guiform.cfg"}}, {ERRORS}, "config-saved");
    ASSERT_TRUE(saved.driven) << saved.output;
    EXPECT_EQ(saved.values[0], "");
    guiPeersRunT file;
    EXPECT_TRUE(TestWaitUntil([&] { return (file = Get("guiform.cfg")).code() == 200; }, 20s)) << file.head;
    EXPECT_TRUE(HttpPeersHas(file.body, "create vlan=\"guiform\" vid=42")) << file.body;
    EXPECT_TRUE(HttpPeersHas(file.body, "add vlan=\"42\" port=3-4")) << file.body;
}

// A port's button disables it and the page shows the new state; the next
// enables it again; both lines are logged as commands of the GUI's own
// terminal. A User's submit is refused by the command processor and a GET
// naming the action runs nothing: the port stays enabled.
TEST_F(GuiFormsPeersTest, APortIsDisabledAndEnabledFromThePortPage)
{
    const std::string status = "document.querySelector('#port-3').closest('tr').querySelector('.status').textContent";
    const guiBrowsedT disabled = GuiBrowseSteps(Browser(), Url("ports"), GUI_PEERS_MANAGER, {Click("#port-3 button")},
                                                {status, ERRORS, "document.querySelector('#port-3 button').textContent"},
                                                "port-disabled");
    ASSERT_TRUE(disabled.driven) << disabled.output;
    EXPECT_EQ(disabled.values[0], "Disabled");
    EXPECT_EQ(disabled.values[1], "");
    EXPECT_EQ(disabled.values[2], "Enable");
    EXPECT_EQ(Row(Port(3), "Status"), "DISABLED");

    const guiBrowsedT enabled = GuiBrowseSteps(Browser(), Url("ports"), GUI_PEERS_MANAGER, {Click("#port-3 button")},
                                               {status}, "port-enabled");
    ASSERT_TRUE(enabled.driven) << enabled.output;
    EXPECT_EQ(enabled.values[0], "Enabled");
    EXPECT_EQ(Row(Port(3), "Status"), "ENABLED");
    // SHOW LOG FULL gives each command line's terminal: 9, the GUI's.
    const std::string log = Command("show log full");
    for (const char *line : {"disable switch port=3", "enable switch port=3"})
        EXPECT_TRUE(std::regex_search(
            log, std::regex(std::string("CMD +MGR +00009 [^\r\n]*\r\n[^\r\n]*\r\n +") + line + "\r\n")))
            << line << "\n" << log;

    ASSERT_FALSE(HttpPeersHas(Command("add user=clerk password=clerk-pass1 privilege=user"), "Error"));
    const guiPeersRunT user = Post("ports", "-d action=portstate -d PORT=3 -d STATE=disable", GUI_PEERS_CLERK);
    EXPECT_EQ(user.code(), 200) << user.head << user.trace;
    EXPECT_TRUE(HttpPeersHas(user.body, "<li class=\"error\">Privilege violation</li>")) << user.body;
    const guiPeersRunT link = Get("ports?action=portstate&PORT=3&STATE=disable");
    EXPECT_EQ(link.code(), 200) << link.head;
    EXPECT_TRUE(HttpPeersHas(link.body, "Command not run: a page changes the switch only from a submitted form"))
        << link.body;
    EXPECT_EQ(Row(Port(3), "Status"), "ENABLED");
}

// SHOW VLAN run as a page command: the page that follows holds the output
// as the console prints it, without the end marker. A request that comes
// while the command runs is answered after it.
TEST_F(GuiFormsPeersTest, APageCommandShowsTheDisplayAsTheConsolePrintsIt)
{
    const guiBrowsedT shown = GuiBrowseSteps(
        Browser(), Url("command"), GUI_PEERS_MANAGER,
        {{"run", "document.querySelector('#show [name=DISPLAY]').value = 'vlan'"}, Click("#show button")},
        {"document.getElementById('output').textContent", ERRORS}, "page-command");
    ASSERT_TRUE(shown.driven) << shown.output;
    EXPECT_EQ(shown.values[1], "");
    // The console's answer between the echoed line and the prompt.
    std::string console = Command("show vlan");
    console = console.substr(console.find('\n') + 1);
    console = console.substr(0, console.rfind("\r\n") + 2);
    const auto trimmed = [](std::string text) {
        text = std::regex_replace(text, std::regex("\r"), "");
        text.erase(0, text.find_first_not_of('\n'));
        text.erase(text.find_last_not_of('\n') + 1);
        return text;
    };
    EXPECT_EQ(trimmed(shown.values[0]), trimmed(console));
    EXPECT_FALSE(HttpPeersHas(shown.values[0], "ENDOFOUTPUT"));

    // The display of every port as a page command and, at once after it, a
    // request of the home page: the home page waits for the command's page
    // (the agent counts its passes as command busy entries) and is
    // answered after it. Until the second request comes while the command
    // runs, the pair is sent again.
    const std::string command = Unit().board + "/pair-command", home = Unit().board + "/pair-home";
    const std::string body = "action=show&DISPLAY=ports";
    // The manager's Basic credentials: manager:friend.
    const std::string headers = " HTTP/1.1\r\nHost: unit\r\nAuthorization: Basic bWFuYWdlcjpmcmllbmQ=\r\n"
                                "Connection: close\r\n";
    std::ofstream(command, std::ios::binary) << "POST /command" << headers
                                             << "Content-Type: application/x-www-form-urlencoded\r\n"
                                             << "Content-Length: " << body.size() << "\r\n\r\n" << body;
    std::ofstream(home, std::ios::binary) << "GET /" << GUI_PEERS_HOME << headers << "\r\n";
    std::string answers;
    bool waited = false;
    for (int attempt = 0; attempt < 20 && !waited; attempt++) {
        const int64_t busy = Statistic("Command busy entries");
        ASSERT_GE(busy, 0);
        answers.clear();
        ASSERT_TRUE(ClientNs().Run({GUI_BROWSER_PYTHON, GUI_PAIR, std::to_string(HttpPort()), command, home},
                                   &answers, 60s))
            << answers;
        waited = Statistic("Command busy entries") > busy;
    }
    ASSERT_TRUE(waited) << Command("show gui stats");
    EXPECT_TRUE(HttpPeersHas(answers, "began first second\n")) << answers.substr(0, 3000);
    const size_t first = answers.find("answer first "), second = answers.find("answer second ");
    ASSERT_TRUE(first != std::string::npos && second != std::string::npos) << answers.substr(0, 2000);
    const std::string ports = answers.substr(first, second - first), page = answers.substr(second);
    EXPECT_TRUE(HttpPeersHas(ports, "HTTP/1.1 200") && HttpPeersHas(ports, "Switch Port Information"))
        << ports.substr(0, 2000);
    EXPECT_FALSE(HttpPeersHas(ports, "ENDOFOUTPUT"));
    EXPECT_TRUE(HttpPeersHas(page, "HTTP/1.1 200") && HttpPeersHas(page, "<table id=\"eth\">")) << page.substr(0, 2000);
}

// Two delayed batches of one submit: the page answers before either runs,
// then the first description comes and after it the second. A second
// submit while the first batch waits is queued behind them: port 6 changes
// only once port 5 has its second description, and the page lists no error.
TEST_F(GuiFormsPeersTest, DelayedCommandsRunAfterThePageInTheirOrder)
{
    const std::string port6 = Row(Port(6), "Description");
    const guiBrowsedT queued = Submit("ports", "later", {{"DPORT", "5"}, {"FIRST", "first one"}, {"SECOND", "second one"}},
                                      {ERRORS}, "delayed");
    const std::string atAnswer = Row(Port(5), "Description");
    ASSERT_TRUE(queued.driven) << queued.output;
    EXPECT_EQ(queued.values[0], "");
    EXPECT_NE(atAnswer, "first one");
    EXPECT_NE(atAnswer, "second one");
    const guiPeersRunT again = Post("ports", "-d action=later -d DPORT=6 -d 'FIRST=third one' -d 'SECOND=fourth one'");
    const std::string atSecondAnswer = Row(Port(5), "Description");
    EXPECT_EQ(again.code(), 200) << again.head;
    EXPECT_FALSE(HttpPeersHas(again.body, "not queued")) << again.body.substr(0, 2000);
    ASSERT_NE(atSecondAnswer, "second one") << "the second submit came after the first's batches had run";

    std::string seen5;
    EXPECT_TRUE(TestWaitUntil(
        [&] {
            seen5 = Row(Port(5), "Description");
            return Row(Port(6), "Description") != port6;
        },
        30s))
        << Port(6);
    EXPECT_EQ(seen5, "second one") << "port 6 changed before both of port 5's batches had run";
    EXPECT_TRUE(TestWaitUntil([] { return Row(Port(6), "Description") == "fourth one"; }, 20s)) << Port(6);
    EXPECT_EQ(Row(Port(5), "Description"), "second one");
}

// The script form appends to an existing file (its first 2032 bytes kept)
// and, in its other mode, leaves an existing file as it is.
TEST_F(GuiFormsPeersTest, TheScriptFormAppendsOrLeavesAnExistingFile)
{
    std::string old;
    for (int line = 0; old.size() < 3000; line++)
        old += "# line " + std::to_string(line) + " of the old script\r\n";
    old.resize(3000);
    ASSERT_TRUE(FilesPut({{"flash:/descr.cfg", old}}));

    const guiPeersRunT appended = Post("config", "-d action=script -d SPORT=6 --data-urlencode 'SDESC=north desk' -d SMODE=add");
    EXPECT_EQ(appended.code(), 200) << appended.head << appended.trace;
    const guiPeersRunT after = Get("descr.cfg");
    EXPECT_EQ(after.body, old.substr(0, 2032) + "set switch port=6 description=\"north desk\"\r\n");

    const guiPeersRunT kept = Post("config", "-d action=script -d SPORT=7 -d SDESC=south -d SMODE=start");
    EXPECT_EQ(kept.code(), 200) << kept.head;
    EXPECT_EQ(Get("descr.cfg").body, after.body);
}

// Uploads of a configuration script, by curl and from the browser's file
// input: a .cfg is written under its own name with its bytes; a .gif, a
// name the file system refuses and a name with a path are not written, the
// page lists the variable's error once, and the VARIABLE trace names the
// refused names.
TEST_F(GuiFormsPeersTest, ConfigurationScriptsAreUploadedUnderTheirOwnNames)
{
    const std::string scratch = Unit().board + "/uploads";
    std::filesystem::create_directories(scratch);
    const std::string script = "set switch port=8 description=\"uploaded\"\r\n";
    std::ofstream(scratch + "/guibrowser.cfg", std::ios::binary) << script;
    std::ofstream(scratch + "/upload.bin", std::ios::binary) << script;
    ASSERT_FALSE(HttpPeersHas(Command("enable gui debug=variable"), "Error"));

    const guiBrowsedT browser = GuiBrowseSteps(
        Browser(), Url("config"), GUI_PEERS_MANAGER,
        {{"file", "#upload [name=UPLOAD]=" + scratch + "/guibrowser.cfg"}, Click("#upload button")}, {ERRORS},
        "upload-browser");
    ASSERT_TRUE(browser.driven) << browser.output;
    EXPECT_EQ(browser.values[0], "");
    EXPECT_EQ(Get("guibrowser.cfg").body, script);

    const struct {
        const char *name;
        bool written;
        const char *trace;  // the VARIABLE trace of a refused name
    } cases[] = {
        {"guicurl.cfg", true, ""},
        {"picture.gif", false, ""},
        {"bad*name.cfg", false, "\r\nInvalid filename [bad*name.cfg]"},
        // The server keeps the bare name of a path.
        {"../escape.cfg", true, ""},
        {"x..y.cfg", false, "\r\nInvalid filename [x..y.cfg]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const guiPeersRunT sent =
            Post("config", std::string("-F action=upload -F 'UPLOAD=@") + scratch + "/upload.bin;filename=" + c.name + "'");
        EXPECT_EQ(sent.code(), 200) << sent.head << sent.trace;
        EXPECT_EQ(Count(sent.body, "<li class=\"error\">"), c.written ? 0u : 1u) << sent.body;
        if (!c.written)
            EXPECT_TRUE(HttpPeersHas(sent.body, "<li class=\"error\">A configuration script (.cfg)</li>")) << sent.body;
        const std::string bare = std::filesystem::path(c.name).filename().string();
        const guiPeersRunT stored = Get(bare);
        EXPECT_EQ(stored.code() == 200 && stored.body == script, c.written) << stored.head;
        if (*c.trace != '\0')
            EXPECT_TRUE(TestWaitUntil([&] { return HttpPeersHas(SystemOutputGet(Console()), c.trace); }, 10s));
        // Shown once: the next request of the page lists no error.
        EXPECT_EQ(Count(Get("config").body, "<li class=\"error\">"), 0u);
    }
    Command("disable gui debug=variable");
}

}  // namespace
