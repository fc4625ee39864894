// The page engine's request entry through the HTTP server on the component
// fixture, with a resource file made by mkrez and the agent's passes run by
// the test: logins and logouts, the privilege rule, the single-user lock
// with its timer stepped, embedded files and paths left to the file store,
// the error pages, requests taken one per pass in arrival order, a closed
// connection's requests dropped, and a repeated request merged with the page
// being built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui.h"
#include "guiagent.h"
#include "guicmdrun.h"
#include "guierr.h"
#include "guimain.h"
#include "guiobject.h"
#include "guireq.h"
#include "guirez.h"
#include "http_unit.h"
#include "mono.h"
#include "mono_app_int.h"
#include "mono_app_main.h"
#include "shim_thread.h"
#include "shim_file.h"
#include "svr_context.h"
#include "sys.h"
#include "tcp.h"
#include "tty.h"
#include "user.h"
#include "user_rso.h"
#include "utlprint.h"
#include "utltimer.h"

namespace fs = std::filesystem;

namespace {

constexpr char MANAGER_f[] = "manager:friend";
constexpr char REZ_FILE_f[] = "flash:test.rez";
constexpr char REZ_NAME_f[] = "test.rez";
constexpr char MODEL_f[] = "Quillon QL-24";
// Another client than the fixture's own address, for the lock.
constexpr uint32_t OTHER_CLIENT_f = 0xC6120163;  // 198.18.1.99

constexpr char PAGES_f[] = R"(file style.css style.css
file logo.png logo.png
page MAIN privilege=user access=multi
<p>main page</p>
end
page MAIN_CLOSE privilege=user
<p>bye</p>
end
page open privilege=user
<p>open page</p>
end
page manage privilege=manager
<p>manager page</p>
end
page officer privilege=officer
<p>officer page</p>
end
page single privilege=user access=single
<p>single page</p>
end
page broken privilege=user
BYTES 0b
end
page wizset privilege=user mode=wiz_set
<p>wizard step</p>
end
page wizadd privilege=user mode=wiz_add
<p>wizard add</p>
end
page helper privilege=user type=help
<p>help</p>
end
page files privilege=user
CREATE 56.1
FOR_EACH {56.1}
<td>{56.1.101}</td>
END_LOOP
end
page acted privilege=user
  action DEFAULT
REMEMBER_PAGE
  end
  action go
GOTO_PAGE open
  end
  action nowhere
BYTES 0e 6e 6f 73 75 63 68 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
BYTES 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
  end
  action broken
BYTES 27
  end
<p>acted page</p>
end
page named privilege=user
  action go
GOTO_PAGE open
  end
<p>named page</p>
end
global mark type=text number=1 length=10
page changer privilege=user
  action change
MAKE_COMMAND set gui variable=mark value=changed
RUN_COMMANDS
GOTO_PAGE open
  end
end
page shower privilege=user
  action show
GOTO_PAGE open
MAKE_COMMAND show gui
SHOW_COMMAND_OUTPUT
  end
<p>shower page</p>
CREATE 93.2
<pre>{93.2.50}</pre>
end
page typed privilege=user
  var password type=text number=1 length=12
  action DEFAULT
STORE_INPUTS
GUI_SETTING local_data on
  end
<p>[{password}]</p>
end
)";
const std::string css_f = "body { color: navy }\n";
const std::string png_f = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20) + std::string(300, '\xA5');

std::string rez_f;
std::string bigRez_f;

std::string request_f(const std::string &path, const std::string &credentials)
{
    return "GET /" + path + " HTTP/1.1\r\nHost: 198.18.0.1\r\nAuthorization: Basic " +
           httpUnitTest::Base64(credentials) + "\r\n\r\n";
}

std::string post_f(const std::string &path, const std::string &body, const std::string &credentials)
{
    return "POST /" + path + " HTTP/1.1\r\nHost: 198.18.0.1\r\nAuthorization: Basic " +
           httpUnitTest::Base64(credentials) +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// The status code of the answer's status line ("200").
std::string status_f(const httpAnswerT &answer) { return answer.head.substr(9, 3); }

class guiRequestTest : public httpUnitTest {
protected:
    static void SetUpTestSuite()
    {
        httpUnitTest::SetUpTestSuite();
        char pattern[] = "/tmp/quillon-gui-request-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const fs::path dir = pattern;
        std::ofstream(dir / "style.css", std::ios::binary) << css_f;
        std::ofstream(dir / "logo.png", std::ios::binary) << png_f;
        std::ofstream(dir / "pages.src") << PAGES_f;
        const std::string command = std::string(MKREZ_PATH) + " " + (dir / "test.rez").string() +
                                    " --model-name \"" + MODEL_f + "\" --model-code \"\" " +
                                    (dir / "pages.src").string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream file(dir / "test.rez", std::ios::binary);
        rez_f.assign(std::istreambuf_iterator<char>(file), {});
        // The same pages with enough embedded files that the load yields.
        const std::string big = std::string(MKREZ_PATH) + " " + (dir / "big.rez").string() + " --model-name \"" +
                                MODEL_f + "\" --model-code \"\" --filler-files 400 --filler-size 16 " +
                                (dir / "pages.src").string() + " 2>&1";
        const int bigStatus = std::system(big.c_str());
        std::ifstream bigFile(dir / "big.rez", std::ios::binary);
        bigRez_f.assign(std::istreambuf_iterator<char>(bigFile), {});
        fs::remove_all(dir);
        ASSERT_EQ(status, 0) << command;
        ASSERT_EQ(bigStatus, 0) << big;
        ASSERT_FALSE(rez_f.empty());
    }
    void SetUp() override
    {
        httpUnitTest::SetUp();
        guiModuleInit();
        // The test loads the file itself: the agent's first-pass load that
        // the initialiser queues would load it again between requests.
        guiWorkFlags_g = 0;
        guiEnabledSet(true);
        Put(REZ_FILE_f, rez_f);
        guiResourceFileNameSet(REZ_NAME_f);
        ASSERT_EQ(guiResourceFileLoad(1), 0u);
        Logs();
    }
    void TearDown() override
    {
        guiYieldWork_g = nullptr;
        monoAppMainLoopStarted_g = 0;
        guiYieldClock_g = sysMicrosecondsGet;
        monoAppSecurityMode_g = 0;
        guiRequestInit();
        guiResourceUnload();
        guiEnabledSet(false);
        fileDelete(REZ_FILE_f);
        fileDeleteMatching("flash:config.gui");
        httpUnitTest::TearDown();
    }

    // The agent's passes while requests are queued (bounded).
    void Agent()
    {
        for (int pass = 0; pass < 50 && (guiWorkFlags_g & GUI_WORK_REQUESTS) != 0; ++pass) {
            guiAgentPass();
            Run();
        }
    }
    // A request on a new connection, left queued.
    tcpTcbT *Send(const std::string &path, const std::string &credentials = MANAGER_f)
    {
        tcpTcbT *client = Dial();
        Write(client, request_f(path, credentials));
        return client;
    }
    // The answers the clients received, the agent having run.
    std::vector<httpAnswerT> Answered()
    {
        Agent();
        stream_ += Read();
        return Answers(stream_);
    }
    httpAnswerT One(const std::string &path, const std::string &credentials = MANAGER_f)
    {
        Send(path, credentials);
        std::vector<httpAnswerT> got = Answered();
        EXPECT_EQ(got.size(), 1U) << path << ": " << stream_;
        return got.empty() ? httpAnswerT{} : got.front();
    }
    // The browser drops the connection (a reset: a client that only closes
    // its side still gets the answer in hand).
    void Drop(tcpTcbT *client)
    {
        TCP_Abort(client, 0);
        std::erase(clients_, client);
        Run();
    }
    // The first request of the fixture's address logs it in.
    void Login() { EXPECT_NE(One("").body.find("main page"), std::string::npos); }
    // Ten-second steps of tick queue 2 alone, the queue of the page lock.
    static void TenSeconds(uint32_t count)
    {
        for (uint32_t step = 0; step < count; ++step) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_10S);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }

    // The main loop's work at the page's first yield: the browser drops the
    // connection and asks again for the same page.
    static void RepeatWhileBuilding()
    {
        guiYieldWork_g = nullptr;
        self_->Drop(building_);
        self_->Send("open");
    }

    std::string stream_;
    static inline guiRequestTest *self_ = nullptr;
    static inline tcpTcbT *building_ = nullptr;
};

TEST_F(guiRequestTest, AClientLogsInWithItsFirstPageAndOutWithMainClose)
{
    const httpAnswerT first = One("open");
    EXPECT_EQ(status_f(first), "200");
    EXPECT_EQ(Header(first.head, "Content-Type"), "text/html");
    EXPECT_NE(first.body.find("main page"), std::string::npos) << "a login is answered with MAIN";
    ASSERT_NE(guiMain_g.pageBeforeLogin, nullptr);
    EXPECT_STREQ(guiMain_g.pageBeforeLogin->name, "open");
    EXPECT_TRUE(Logged(Logs(), "GUI user manager:198.18.1.1 has logged in"));
    EXPECT_EQ(guiLoggedInClientHas(TCP_TEST_OWN), 1u);

    EXPECT_NE(One("open").body.find("open page"), std::string::npos);
    // "/" is the default page, and asking for MAIN again counts as a login.
    EXPECT_NE(One("").body.find("main page"), std::string::npos);
    EXPECT_TRUE(Logged(Logs(), "has logged in"));

    EXPECT_NE(One("MAIN_CLOSE").body.find("bye"), std::string::npos);
    EXPECT_TRUE(Logged(Logs(), "GUI user manager:198.18.1.1 has logged out"));
    EXPECT_EQ(guiLoggedInClientHas(TCP_TEST_OWN), 0u);
    EXPECT_NE(One("open").body.find("main page"), std::string::npos) << "logged out, the next page logs in again";
}

// Pages of privilege Manager and Security Officer are alike: a Manager has
// both while security mode is off, only a Security Officer while it is on.
TEST_F(guiRequestTest, ThePrivilegeOfThePageAndTheUserDecide)
{
    Account("usr", 0, 0);
    Account("mgr", 1, 0);
    Account("so", 1, 1);
    // Under security mode the Security Officer logs in from an address the
    // remote security officer list names.
    userRsoKeyT key{};
    key.kind = USER_RSO_KIND_IPV4;
    key.ipAddress = TCP_TEST_OWN;
    key.netmask = 0xFFFFFFFF;
    ASSERT_EQ(userRsoAdd(0, &key), USER_RSO_OK);
    ASSERT_EQ(userRsoEnable(0), USER_RSO_OK);
    Login();
    struct caseT {
        const char *path;
        const char *credentials;
        uint32_t securityMode;
        const char *status;
        const char *body;
    };
    const caseT cases[] = {
        {"open", "usr:secret", 0, "200", "open page"},
        {"manage", "usr:secret", 0, "403", ""},
        {"officer", "usr:secret", 0, "403", ""},
        {"manage", "mgr:secret", 0, "200", "manager page"},
        {"officer", "mgr:secret", 0, "200", "officer page"},
        {"manage", "mgr:secret", 1, "403", ""},
        {"open", "mgr:secret", 1, "200", "open page"},
        {"manage", "so:secret", 1, "200", "manager page"},
        {"officer", "so:secret", 1, "200", "officer page"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " as " + c.credentials + " mode " + std::to_string(c.securityMode));
        monoAppSecurityMode_g = c.securityMode;
        const httpAnswerT answer = One(c.path, c.credentials);
        EXPECT_EQ(status_f(answer), c.status);
        if (c.body[0] == '\0')
            EXPECT_EQ(answer.body, "") << "a refusal has no body";
        else
            EXPECT_NE(answer.body.find(c.body), std::string::npos) << answer.body;
    }
    userRsoDisable(0);
    userRsoDelete(0, &key);
}

TEST_F(guiRequestTest, TheSingleUserLockLastsSixHundredSecondsFromTheHoldersLatestPage)
{
    Login();
    const guiPageT *single = guiPageFind("single");
    ASSERT_NE(single, nullptr);
    EXPECT_NE(One("single").body.find("single page"), std::string::npos);
    EXPECT_EQ(guiMain_g.lockHolder, TCP_TEST_OWN);
    TenSeconds(59);
    EXPECT_EQ(guiCheckPageLock(OTHER_CLIENT_f, single), GUI_LOCK_TAKEN) << "held at 590 s";
    EXPECT_NE(One("single").body.find("single page"), std::string::npos) << "the holder renews it";
    TenSeconds(59);
    EXPECT_EQ(guiMain_g.lockHeld, 1u) << "590 s after the renewal";
    TenSeconds(1);
    EXPECT_EQ(guiMain_g.lockHeld, 0u);

    // Another client takes the expired lock: its old holder is told so, but
    // gets pages of other access.
    EXPECT_EQ(guiCheckPageLock(OTHER_CLIENT_f, single), GUI_LOCK_GO_ON);
    const httpAnswerT expired = One("single");
    EXPECT_EQ(status_f(expired), "200");
    EXPECT_NE(expired.body.find("<h3>Page Access Error</h3>\r\n<p>Your exclusive access to the " + std::string(MODEL_f) +
                                " GUI has expired. It is now locked by another user\r\n"),
              std::string::npos)
        << expired.body;
    EXPECT_NE(One("open").body.find("open page"), std::string::npos);

    // Once that lock has run out too, the old holder takes it again.
    TenSeconds(60);
    EXPECT_NE(One("single").body.find("single page"), std::string::npos);
    EXPECT_EQ(guiCheckPageLock(OTHER_CLIENT_f, single), GUI_LOCK_EXPIRED);

    // A logout frees the lock at once; a client that never held it is told
    // the GUI is locked.
    One("MAIN_CLOSE");
    EXPECT_EQ(guiMain_g.lockHeld, 0u);
    EXPECT_EQ(guiCheckPageLock(OTHER_CLIENT_f, single), GUI_LOCK_GO_ON);
    Login();
    const httpAnswerT locked = One("single");
    EXPECT_NE(locked.body.find("<h3>Page Access Error</h3>\r\n<p>The " + std::string(MODEL_f) +
                               " GUI has been locked by another user.\r\n"),
              std::string::npos)
        << locked.body;
}

// An embedded file is answered at once, even with a page still queued; a
// path that is neither page nor file is the file store's.
TEST_F(guiRequestTest, EmbeddedFilesGoOutAtOnceWithTheTypesOfTheirNames)
{
    Login();
    Put("flash:notes.txt", "flash notes\r\n");
    Send("open");
    struct caseT {
        const char *path;
        std::string body;
        const char *status;
        const char *type;
    };
    const caseT cases[] = {
        {"style.css", css_f, "200", "text/css"},
        {"logo.png", png_f, "200", "image/png"},
        {"flash/notes.txt", "flash notes\r\n", "200", "text/plain"},
        {"nothing.htm", "", "404", "text/html"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.path);
        Write(Dial(), request_f(c.path, MANAGER_f));
        stream_ += Read();
        std::vector<httpAnswerT> got = Answers(stream_);
        ASSERT_EQ(got.size(), 1U) << stream_;
        EXPECT_EQ(status_f(got[0]), c.status);
        EXPECT_EQ(Header(got[0].head, "Content-Type"), c.type);
        if (!c.body.empty())
            EXPECT_EQ(got[0].body, c.body);
    }
    EXPECT_EQ(guiStatus_g.statistics.notFoundEvents, 2u);
    EXPECT_EQ(guiRequestQueueCount(), 1u) << "the page waits for the agent";
    std::vector<httpAnswerT> page = Answered();
    ASSERT_EQ(page.size(), 1U);
    EXPECT_NE(page[0].body.find("open page"), std::string::npos);
    fileDelete("flash:notes.txt");
}

TEST_F(guiRequestTest, ErrorPagesSayWhyThePageCannotBeServed)
{
    Login();
    struct caseT {
        const char *what;
        uint32_t loaded;
        uint32_t resourceStatus;
        const char *path;
        const char *status;
        std::vector<std::string> texts;
    };
    const caseT cases[] = {
        {"no file named", 0, GUI_RESOURCE_NO_NAME, "open", "404",
         {"<h3>Resource File Error</h3>\r\n<p>No resource file specified"}},
        {"bad checksum", 0, GUI_RESOURCE_CHECKSUM, "open", "404",
         {"<h3>Resource File Error</h3>\r\n<p>Resource file checksum is invalid"}},
        {"loading", 0, GUI_RESOURCE_LOADING, "open", "503",
         {"<h3>HTTP 503 Service Unavailable</h3>\r\n<p>The requested service is unavailable.<p>Loading resource file"}},
        {"read error", 0, GUI_RESOURCE_READ_ERROR, "style.css", "500",
         {"<h3>HTTP 500 Internal Server Error</h3>", "<p>Resource file read error"}},
        {"data error", 1, GUI_RESOURCE_OK, "broken", "500",
         {"<p>An error ocurred with the data in the file:", REZ_NAME_f}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        guiStatus_g.loaded = c.loaded;
        guiStatus_g.resourceStatus = c.resourceStatus;
        const httpAnswerT answer = One(c.path);
        EXPECT_EQ(status_f(answer), c.status);
        EXPECT_EQ(Header(answer.head, "Content-Type"), "text/html");
        for (const std::string &text : c.texts)
            EXPECT_NE(answer.body.find(text), std::string::npos) << text << " in " << answer.body;
    }
}

// At buffer level 1 a page is refused before it is built, and so is an
// embedded file whose size in KiB would take the pool to level 2.
TEST_F(guiRequestTest, LowMemoryRefusesPagesAndLargeFiles)
{
    Login();
    Send("open");
    std::vector<void *> held;
    while (monoAppBufferFreeCountGet() > monoAppBufferLevel1Get())
        held.push_back(monoAppBufferGet());
    const uint32_t errors = guiStatus_g.statistics.errorEvents;
    guiAgentPass();
    EXPECT_EQ(guiStatus_g.statistics.errorEvents, errors + 1);
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    stream_ += Read();
    std::vector<httpAnswerT> got = Answers(stream_);
    ASSERT_EQ(got.size(), 1U) << stream_;
    EXPECT_EQ(status_f(got[0]), "503");
    EXPECT_NE(got[0].body.find("<p>The available memory on the device is low."), std::string::npos);
    EXPECT_NE(One("open").body.find("open page"), std::string::npos) << "with the pool back";
}

// Requests queued before the agent runs are built in arrival order, one per
// pass; the suspends of the page before are rolled when one is taken.
TEST_F(guiRequestTest, TheAgentBuildsOneRequestPerPassInArrivalOrder)
{
    Login();
    Send("open");
    Send("manage");
    EXPECT_EQ(guiStatus_g.statistics.maxQueued, 2u);
    guiPageSuspend_g = guiPageSuspendT{3, 9000};
    const uint32_t sent = guiStatus_g.statistics.sentEvents;
    guiAgentPass();
    EXPECT_EQ(guiStatus_g.statistics.sentEvents, sent + 1);
    EXPECT_EQ(guiStatus_g.statistics.lastPageSuspends, 3u);
    EXPECT_EQ(guiStatus_g.statistics.lastPageTicks, 9000u);
    EXPECT_EQ(guiWorkFlags_g & GUI_WORK_REQUESTS, GUI_WORK_REQUESTS) << "one is still queued";
    std::string firstBytes = Read();
    EXPECT_NE(firstBytes.find("open page"), std::string::npos);
    EXPECT_EQ(firstBytes.find("manager page"), std::string::npos);
    guiAgentPass();
    EXPECT_NE(Read().find("manager page"), std::string::npos);
    guiAgentPass();
    EXPECT_EQ(guiWorkFlags_g & GUI_WORK_REQUESTS, 0u);
    EXPECT_EQ(guiStatus_g.statistics.totalSuspends, 3u);
}

// A request queued across RESET GUI, a reload that fails or DISABLE GUI is
// answered by what the GUI has when the agent takes it, never from the
// pages freed meanwhile: the reloaded file's page, the resource error page,
// or the 404 a disabled GUI gives for a page's path.
TEST_F(guiRequestTest, ARequestQueuedAcrossAReloadOrDisableIsAnsweredByTheGuiOfNow)
{
    struct caseT {
        const char *what;
        void (*change)();
        const char *status;
        const char *text;
    };
    const caseT cases[] = {
        {"reset gui", [] { guiResourceFileReload(1); }, "200", "manager page"},
        {"reload of a missing file",
         [] {
             guiResourceFileNameSet("gone.rez");
             guiResourceFileReload(1);
         },
         "404", "<h3>Resource File Error</h3>"},
        {"disable gui",
         [] {
             guiEnabledSet(false);
             guiModuleDisable();
         },
         "404", ""},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        Login();
        Send("open");
        Send("manage");
        guiAgentPass();
        stream_ += Read();
        ASSERT_EQ(Answers(stream_).size(), 1U);
        c.change();
        const std::vector<httpAnswerT> got = Answered();
        ASSERT_EQ(got.size(), 1U) << stream_;
        EXPECT_EQ(status_f(got[0]), c.status);
        EXPECT_NE(got[0].body.find(c.text), std::string::npos) << got[0].body;
        guiEnabledSet(true);
        guiResourceFileNameSet(REZ_NAME_f);
        ASSERT_EQ(guiResourceFileReload(1), 0u);
    }
}

// On the agent's own thread a page past the slice of the main loop's pass
// hands control back at its checks: the main loop runs on between resumes,
// the page's yields are counted and rolled when the next request is taken.
TEST_F(guiRequestTest, APageOnTheAgentThreadYieldsToTheMainLoopPastTheSlice)
{
    Login();
    guiAgentCreate();
    ASSERT_NE(guiThread_g, nullptr);
    guiYieldWork_g = nullptr;
    monoAppMainLoopStarted_g = 1;
    monoAppPassStartTime_g = 0;
    guiYieldClock_g = [] { return GUI_YIELD_SLICE_US + 1000; };
    uint32_t resumes = 0;
    auto serve = [&](const char *path) {
        Send(path);
        resumes = 0;
        for (; resumes < 500 && (guiWorkFlags_g & GUI_WORK_REQUESTS) != 0; ++resumes) {
            ASSERT_EQ(threadResume(guiThread_g), TRUE);
            Run();
        }
    };
    serve("open");
    const uint32_t suspends = guiPageSuspend_g.count;
    EXPECT_GT(resumes, 1u) << "the page came back before it was done";
    EXPECT_GT(suspends, 0u);
    EXPECT_EQ(guiPageSuspend_g.time, suspends * (GUI_YIELD_SLICE_US + 1000));
    stream_ += Read();
    std::vector<httpAnswerT> got = Answers(stream_);
    ASSERT_EQ(got.size(), 1U) << stream_;
    EXPECT_NE(got[0].body.find("open page"), std::string::npos);

    serve("manage");
    EXPECT_EQ(guiStatus_g.statistics.lastPageSuspends, suspends);
    EXPECT_GE(guiStatus_g.statistics.totalSuspends, suspends);
    monoAppMainLoopStarted_g = 0;
    guiYieldClock_g = sysMicrosecondsGet;
}

// GUI commands typed at a console thread while the agent is halfway through
// its work: RESET GUI waits for the page in progress, the agent takes no new
// request meanwhile, and the request queued across the reload is built from
// the reloaded file; DISABLE GUI waits for the agent's load of the file, and
// the GUI stays disabled.
TEST_F(guiRequestTest, GuiCommandsOnAnotherThreadWaitForTheAgentsWork)
{
    Login();
    Put("flash:big.rez", bigRez_f);
    guiAgentCreate();
    monoAppMainLoopStarted_g = 1;
    monoAppPassStartTime_g = 0;
    guiYieldClock_g = [] { return GUI_YIELD_SLICE_US + 1000; };
    // The console thread runs the command it is given, as a GUI command does.
    static void (*command)() = nullptr;
    static bool done = false;
    command = nullptr;
    threadRecordT *console = nullptr;
    threadCreate(
        THREAD_MODULE_CLI,
        [](uintptr_t argument) {
            auto *self = reinterpret_cast<threadRecordT *>(argument);
            if (SvrNonFrameworkThreadRegister(0, 0, 0, nullptr) == SVR_STATUS_SUCCESS)
                SvrNonFrameworkThreadInitialised();
            threadStartWait(self);
            for (;;) {
                if (void (*run)() = command) {
                    command = nullptr;
                    guiCmdWaitIdle();
                    run();
                    guiCmdDone();
                    done = true;
                }
                threadYield(self);
            }
        },
        THREAD_STACK_CLI, &console);
    ASSERT_NE(console, nullptr);
    // Both take turns until the command is done (bounded).
    auto typed = [&](void (*run)()) {
        command = run;
        done = false;
        ASSERT_EQ(threadResume(console), TRUE);
        EXPECT_FALSE(done) << "the command ran under the agent's work";
        for (int round = 0; round < 500 && !done; ++round) {
            ASSERT_EQ(threadResume(guiThread_g), TRUE);
            Run();
            ASSERT_EQ(threadResume(console), TRUE);
        }
        ASSERT_TRUE(done);
    };

    Send("open");
    Send("manage");
    ASSERT_EQ(threadResume(guiThread_g), TRUE);
    ASSERT_EQ(guiMain_g.agentBusy, GUI_AGENT_BUSY_REQUEST) << "the page came back before it was done";
    typed([] { EXPECT_EQ(guiResourceFileReload(1), GUI_RESOURCE_OK); });
    EXPECT_EQ(guiRequestQueueCount(), 1u) << "the agent took a request while the command held it";
    for (int resume = 0; resume < 500 && (guiWorkFlags_g & GUI_WORK_REQUESTS) != 0; ++resume) {
        ASSERT_EQ(threadResume(guiThread_g), TRUE);
        Run();
    }
    stream_ += Read();
    const std::vector<httpAnswerT> got = Answers(stream_);
    ASSERT_EQ(got.size(), 2U) << stream_;
    EXPECT_NE(got[0].body.find("open page"), std::string::npos) << got[0].body;
    EXPECT_NE(got[1].body.find("manager page"), std::string::npos) << got[1].body;

    guiResourceFileNameSet("big.rez");
    guiWorkFlags_g = guiWorkFlags_g | GUI_WORK_LOAD;
    ASSERT_EQ(threadResume(guiThread_g), TRUE);
    ASSERT_EQ(guiStatus_g.resourceStatus, GUI_RESOURCE_LOADING) << "the load yielded part-way";
    typed([] {
        guiEnabledSet(false);
        guiModuleDisable();
    });
    EXPECT_EQ(guiWorkFlags_g & GUI_WORK_LOAD, 0u);
    EXPECT_EQ(guiStatus_g.resourceStatus, GUI_RESOURCE_DISABLED) << "the load ended after the disable";
    EXPECT_EQ(guiMain_g.pages != nullptr ? utlListCountGet(guiMain_g.pages) : 0u, 0u);
    monoAppMainLoopStarted_g = 0;
    fileDelete("flash:big.rez");
}

// The agent loads the resource file on its thread, yielding as it goes:
// meanwhile a page request is answered at once with the loading page, and
// a GUI command waits for the load as for a page. A command that holds the
// agent puts the load off; the load's yields are no page's suspends.
TEST_F(guiRequestTest, WhileTheAgentLoadsTheFilePagesGetTheLoadingPage)
{
    Login();
    Put("flash:big.rez", bigRez_f);
    guiResourceFileNameSet("big.rez");
    guiAgentCreate();
    guiYieldWork_g = nullptr;
    monoAppMainLoopStarted_g = 1;
    monoAppPassStartTime_g = 0;
    guiYieldClock_g = [] { return GUI_YIELD_SLICE_US + 1; };
    guiWorkFlags_g = guiWorkFlags_g | GUI_WORK_LOAD;
    guiMain_g.commandPending = 1;
    ASSERT_EQ(threadResume(guiThread_g), TRUE);
    EXPECT_EQ(guiStatus_g.resourceStatus, GUI_RESOURCE_OK) << "the load began under a GUI command";
    EXPECT_EQ(guiWorkFlags_g & GUI_WORK_LOAD, GUI_WORK_LOAD);
    guiCmdDone();
    ASSERT_EQ(threadResume(guiThread_g), TRUE);
    ASSERT_EQ(guiStatus_g.resourceStatus, GUI_RESOURCE_LOADING) << "the load yielded part-way";
    EXPECT_EQ(guiMain_g.agentBusy, GUI_AGENT_BUSY_LOAD) << "a GUI command would not wait for the load";
    EXPECT_EQ(guiPageSuspend_g.count, 0u);
    Send("open");
    stream_ += Read();
    std::vector<httpAnswerT> got = Answers(stream_);
    ASSERT_EQ(got.size(), 1U) << stream_;
    EXPECT_EQ(status_f(got[0]), "503");
    EXPECT_NE(got[0].body.find("<h3>HTTP 503 Service Unavailable</h3>\r\n<p>The requested service is unavailable.<p>"
                               "Loading resource file"),
              std::string::npos)
        << got[0].body;
    for (int resume = 0; resume < 500 && (guiWorkFlags_g & GUI_WORK_LOAD) != 0; ++resume) {
        ASSERT_EQ(threadResume(guiThread_g), TRUE);
        Run();
    }
    EXPECT_EQ(guiStatus_g.resourceStatus, GUI_RESOURCE_OK);
    EXPECT_EQ(guiStatus_g.loaded, 1u);
    EXPECT_EQ(guiMain_g.agentBusy, 0u);
    EXPECT_EQ(guiPageSuspend_g.count, 0u);
    monoAppMainLoopStarted_g = 0;
    EXPECT_NE(One("open").body.find("open page"), std::string::npos);
    fileDelete("flash:big.rez");
}

// A request whose page runs a command stays in progress, answering nothing
// and holding the queue, until the command's output is complete; then the
// page the command chose is served for it.
TEST_F(guiRequestTest, APageCommandsRequestWaitsForItsOutput)
{
    Login();
    Send("open");
    Send("open");
    // As the agent leaves a request whose page started a command.
    guiCurrentRequest_g = guiRequestTake();
    ASSERT_NE(guiCurrentRequest_g, nullptr);
    guiMain_g.agentBusy = 1;
    guiMain_g.commandResultPage = guiPageFind("manage");
    guiRequestState_g = GUI_EVENT_COMMAND;
    guiAgentPass();
    guiAgentPass();
    EXPECT_EQ(Read(), "");
    EXPECT_EQ(guiRequestQueueCount(), 1u) << "the next request waits";
    guiRequestState_g = GUI_EVENT_COMMAND | GUI_EVENT_OUTPUT_DONE;
    guiAgentPass();
    EXPECT_EQ(guiRequestState_g, 0u);
    EXPECT_EQ(guiCurrentRequest_g, nullptr);
    EXPECT_EQ(guiMain_g.agentBusy, 0u);
    stream_ += Read();
    std::vector<httpAnswerT> got = Answers(stream_);
    ASSERT_EQ(got.size(), 1U) << stream_;
    EXPECT_NE(got[0].body.find("manager page"), std::string::npos);
    got = Answered();
    ASSERT_EQ(got.size(), 1U);
    EXPECT_NE(got[0].body.find("open page"), std::string::npos);
}

// A connection that goes while its page waits takes the request with it;
// one that goes while its page is built, asked again by the same browser,
// gets that page once on the new connection.
TEST_F(guiRequestTest, AClosedConnectionsRequestsGoAndARepeatIsMerged)
{
    Login();
    const uint32_t requestsBefore = utlFreeListInUseGet(&httpRequestFreeList_g);
    tcpTcbT *gone = Send("open");
    ASSERT_EQ(guiRequestQueueCount(), 1u);
    Drop(gone);
    EXPECT_EQ(guiRequestQueueCount(), 0u);
    EXPECT_EQ(utlFreeListInUseGet(&httpRequestFreeList_g), requestsBefore);

    self_ = this;
    building_ = Send("open");
    guiYieldWork_g = RepeatWhileBuilding;
    const uint32_t sent = guiStatus_g.statistics.sentEvents;
    std::vector<httpAnswerT> got = Answered();
    ASSERT_EQ(got.size(), 1U) << stream_;
    EXPECT_NE(got[0].body.find("open page"), std::string::npos);
    EXPECT_EQ(guiStatus_g.statistics.requestMatches, 1u);
    EXPECT_EQ(guiStatus_g.statistics.sentEvents, sent + 1) << "the page was built once";
    EXPECT_EQ(guiRequestQueueCount(), 0u);
}

// The action a request names runs, else the page's DEFAULT action; the
// page chosen is served, a DEFAULT action that chooses none serves its own
// page, a named one that chooses none the internal-error page (counted).
TEST_F(guiRequestTest, ThePagesActionChoosesThePageServed)
{
    Login();
    struct actionCaseT {
        const char *path;
        const char *status;
        const char *shown;
        uint32_t errors;  // Error Events counted
    };
    const actionCaseT cases[] = {
        {"acted", "200", "acted page", 0},
        {"acted?action=go", "200", "open page", 0},
        {"acted?action=none", "200", "acted page", 0},  // no such action: DEFAULT
        {"acted?action=nowhere", "500", "HTTP 500 Internal Server Error", 1},
        {"acted?action=broken", "500", "An error ocurred with the data in the file:", 1},
        {"named?action=other", "200", "named page", 0},  // no DEFAULT: the page itself
        {"named?action=go", "200", "open page", 0},
    };
    for (const actionCaseT &check : cases) {
        const uint32_t errors = guiStatus_g.statistics.errorEvents;
        const httpAnswerT answer = One(check.path);
        EXPECT_EQ(status_f(answer), check.status) << check.path;
        EXPECT_NE(answer.body.find(check.shown), std::string::npos) << check.path << ": " << answer.body;
        EXPECT_EQ(guiStatus_g.statistics.errorEvents - errors, check.errors) << check.path;
        EXPECT_EQ(guiMain_g.pageState, 0u) << "no request is served after " << check.path;
        EXPECT_EQ(guiMain_g.requestMethod, 0u);
    }
}

// An action changes the unit only for a submitted form: the same action
// asked for by a GET (a link, an image on another site) runs no command
// line, and the page says why.
TEST_F(guiRequestTest, OnlyASubmittedFormsActionRunsItsCommandLines)
{
    Login();
    guiVariableT *mark = guiGlobalVariableFindName("mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_NE(One("changer?action=change").body.find("open page"), std::string::npos);
    EXPECT_STREQ(mark->text, "");
    ASSERT_EQ(guiCommandErrorCount(), 1u);
    EXPECT_STREQ(reinterpret_cast<const guiErrorItemT *>(utlListGetFirst(guiCommandErrorList()))->text3,
                 GUI_COMMAND_NOT_POST_TEXT);
    tcpTcbT *client = Dial();
    Write(client, post_f("changer", "action=change", MANAGER_f));
    const std::vector<httpAnswerT> got = Answered();
    ASSERT_EQ(got.size(), 1u) << stream_;
    EXPECT_NE(got[0].body.find("open page"), std::string::npos);
    EXPECT_STREQ(mark->text, "changed");
    EXPECT_EQ(guiCommandErrorCount(), 0u);
}

// SHOW_COMMAND_OUTPUT serves the action's own page once the command's
// output is complete, whatever page the action chose before; for a GET the
// command does not run and the page is served at once.
TEST_F(guiRequestTest, APageCommandsPageIsTheActionsOwnAfterItsOutput)
{
    Login();
    const httpAnswerT refused = One("shower?action=show");
    EXPECT_NE(refused.body.find("shower page"), std::string::npos);
    EXPECT_NE(refused.body.find("<pre></pre>"), std::string::npos) << refused.body;
    EXPECT_EQ(guiRequestState_g, 0u) << "no page command for a GET";
    tcpTcbT *client = Dial();
    Write(client, post_f("shower", "action=show", MANAGER_f));
    // The agent takes the request; the page command's session prints its
    // output on the TTY service, and the agent then serves the page.
    std::vector<httpAnswerT> got;
    for (int pass = 0; pass < 100 && got.empty(); ++pass) {
        guiAgentPass();
        utlPrintFlush();
        ttyService();
        Run();
        got = Answers(stream_ += Read());
    }
    ASSERT_EQ(got.size(), 1u) << stream_;
    EXPECT_EQ(status_f(got[0]), "200");
    EXPECT_NE(got[0].body.find("shower page"), std::string::npos) << got[0].body;
    EXPECT_EQ(got[0].body.find("<pre></pre>"), std::string::npos) << "the command's output: " << got[0].body;
    EXPECT_EQ(guiRequestState_g, 0u);
}

// A value typed into a form is shown by the page that follows (built from
// the values entered) and then forgotten: the page's variables are reset
// once it has been served.
TEST_F(guiRequestTest, ValuesAFormStoredAreResetAfterThePageThatShowsThem)
{
    Login();
    const httpAnswerT answer = One("typed?password=hunter2");
    EXPECT_NE(answer.body.find("[hunter2]"), std::string::npos) << answer.body;
    const guiVariableT *password = guiVariableListFindName(guiPageFind("typed")->variables, "password");
    ASSERT_NE(password, nullptr);
    EXPECT_STREQ(password->text, "");
}

// Whether a page reuses the objects already fetched: a wizard page seen
// before in the same wizard, a page of a wizard that adds, a one-page choice
// a statement left; a help page beside a wizard does not leave it.
TEST_F(guiRequestTest, APageReusesFetchedObjectsInsideAWizard)
{
    Login();
    struct stepT {
        const char *path;
        uint32_t stored;  // useLocalData left by the page before (0: none)
        uint32_t useLocalData;
        uint32_t wizardPages;
    };
    const stepT steps[] = {
        {"wizset", 0, 0, 1}, {"wizset", 0, 1, 1}, {"helper", 0, 0, 1}, {"wizset", 0, 1, 1},
        {"open", 0, 0, 0},   {"wizset", 0, 0, 1}, {"wizadd", 0, 1, 0}, {"open", 15, 1, 0},
        {"wizadd", 16, 0, 0},
    };
    for (const stepT &step : steps) {
        SCOPED_TRACE(std::string(step.path) + " after " + std::to_string(step.stored));
        if (step.stored != 0)
            guiMain_g.useLocalData = step.stored;
        EXPECT_EQ(status_f(One(step.path)), "200");
        EXPECT_EQ(guiMain_g.useLocalData, step.useLocalData);
        EXPECT_EQ(utlListCountGet(guiMain_g.wizardPages), step.wizardPages);
    }
}

// SELECT_TYPE names a field and SELECT_LIST the values it keeps: the
// page's object list holds only the objects that match (here the File
// module's files of flash, by name).
TEST_F(guiRequestTest, ASelectionInTheRequestNarrowsThePagesObjects)
{
    Login();
    Put("flash:alpha.txt", "a");
    Put("flash:beta.txt", "b");
    const std::string all = One("files").body;
    EXPECT_NE(all.find("alpha.txt"), std::string::npos) << all;
    EXPECT_NE(all.find("beta.txt"), std::string::npos) << all;
    const std::string narrowed = One("files?SELECT_TYPE=101&SELECT_LIST=alpha.txt").body;
    EXPECT_NE(narrowed.find("alpha.txt"), std::string::npos) << narrowed;
    EXPECT_EQ(narrowed.find("beta.txt"), std::string::npos) << narrowed;
    // Without SELECT_LIST nothing is narrowed.
    EXPECT_NE(One("files?SELECT_TYPE=101").body.find("beta.txt"), std::string::npos);
    fileDelete("flash:alpha.txt");
    fileDelete("flash:beta.txt");
}

TEST_F(guiRequestTest, ADisabledGuiLeavesEveryPathToTheFileStore)
{
    guiEnabledSet(false);
    Send("open");
    stream_ += Read();
    std::vector<httpAnswerT> got = Answers(stream_);
    ASSERT_EQ(got.size(), 1U);
    EXPECT_EQ(status_f(got[0]), "404");
    EXPECT_EQ(guiRequestQueueCount(), 0u);
}

}  // namespace
