// A headless Chromium for the web GUI's tests, driven over its DevTools
// protocol by gui_devtools.py (under /usr/bin/python3 with the websocket
// module): the browser runs in the unit's namespace (where the unit's
// libslirp forwards listen on 127.0.0.1), on a port it picks itself and
// writes into its profile, with every service that would reach beyond the
// unit turned off and every host name but the loopback address left
// unresolved. The test starts it and ends it by its process (the
// destructor kills its process group, on failure too; a test process that
// is killed takes the browser with it). Each page visit
// sets the Authorization header, navigates, reads the DOM with the
// expressions given and saves a screenshot into the test's output folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "test_netns.h"

#ifndef GUI_DEVTOOLS
#define GUI_DEVTOOLS "tests/peers/gui_devtools.py"
#endif

inline constexpr char GUI_BROWSER_PATH[] = "/usr/bin/chromium";
inline constexpr char GUI_BROWSER_PYTHON[] = "/usr/bin/python3";

// Why the browser tests cannot run here; empty when they can.
inline std::string GuiBrowserMissing()
{
    if (access(GUI_BROWSER_PATH, X_OK) != 0)
        return "no chromium (Debian package chromium)";
    const int websocket = std::system("/usr/bin/python3 -c 'import websocket' >/dev/null 2>&1");
    if (websocket != 0)
        return "no websocket module for /usr/bin/python3 (Debian package python3-websocket)";
    return "";
}

// The folder a test's screenshots go to: gui-output/SUITE/TEST under the
// test's working directory, made when asked for.
inline std::string GuiBrowserOutputFolder()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = std::filesystem::current_path() / "gui-output";
    if (test != nullptr)
        folder = folder / test->test_suite_name() / test->name();
    std::filesystem::create_directories(folder);
    return folder.string();
}

struct guiBrowserT {
    std::string profile;  // the browser's --user-data-dir, removed at the end
    std::unique_ptr<TestProcess> process;
    const TestNetns *netns = nullptr;
};

// What one visit saw.
struct guiBrowsedT {
    bool driven = false;     // the driver reached the browser and the page loaded or failed
    int status = 0;          // the document's HTTP status; 0 when none came
    std::string type;        // its content type
    std::string error;       // the navigation's error, when it failed
    std::vector<std::string> values;  // one an expression, in order
    std::string output;      // what the driver printed, for failure messages
};

// Starts the browser in the namespace (none: the test's own) with its
// profile in a new folder under `scratch`.
inline void GuiBrowserStart(guiBrowserT *browser, const std::string &scratch, const TestNetns *netns)
{
    browser->netns = netns;
    browser->profile = scratch + "/browser-profile";
    std::filesystem::create_directories(browser->profile);
    const std::vector<std::string> argv = {
        "sh", "-c",
        // setpriv: the browser dies with the test process, even one that is
        // killed before its destructors run.
        std::string("exec setpriv --pdeathsig KILL ") + GUI_BROWSER_PATH +
            " --headless --no-sandbox --disable-gpu --remote-debugging-port=0 --remote-debugging-address=127.0.0.1"
            " --user-data-dir=" + browser->profile +
            " --no-first-run --no-default-browser-check --disable-background-networking --disable-component-update"
            " --disable-sync --disable-extensions --disable-default-apps --disable-domain-reliability"
            " --metrics-recording-only --disable-breakpad --mute-audio --window-size=1024,768"
            " '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1' about:blank >" + browser->profile +
            "/browser.log 2>&1"};
    browser->process = std::make_unique<TestProcess>(argv, netns);
}

// Ends the browser (its whole process group) and removes its profile.
inline void GuiBrowserEnd(guiBrowserT *browser)
{
    browser->process.reset();
    if (!browser->profile.empty())
        std::filesystem::remove_all(browser->profile);
    browser->profile.clear();
}

// A step taken on a page before its expressions are read: "run" evaluates
// the script, "submit" evaluates a script that sends a form (or follows a
// link) and waits for the next page to load, "file" gives the file input
// the value "SELECTOR=PATH" names that file (split at the last "=").
struct guiBrowserStepT {
    std::string kind;
    std::string value;
};

// Visits the URL as `auth` ("user:password", none when empty), takes the
// steps in order, reads each expression's value (as a string) on the page
// it then shows and saves that page as `screenshot`.png in the test's
// output folder (none when empty). The status is the last page's.
inline guiBrowsedT GuiBrowseSteps(const guiBrowserT &browser, const std::string &url, const std::string &auth,
                                  const std::vector<guiBrowserStepT> &steps,
                                  const std::vector<std::string> &expressions, const std::string &screenshot = "",
                                  std::chrono::seconds limit = std::chrono::seconds(60))
{
    std::vector<std::string> argv = {GUI_BROWSER_PYTHON, GUI_DEVTOOLS, browser.profile, url,
                                     "--limit", std::to_string(limit.count())};
    if (!auth.empty())
        argv.insert(argv.end(), {"--auth", auth});
    for (const guiBrowserStepT &step : steps)
        argv.insert(argv.end(), {"--" + step.kind, step.value});
    for (const std::string &expression : expressions)
        argv.insert(argv.end(), {"--eval", expression});
    if (!screenshot.empty())
        argv.insert(argv.end(), {"--screenshot", GuiBrowserOutputFolder() + "/" + screenshot + ".png"});
    guiBrowsedT seen;
    TestProcess driver(argv, browser.netns);
    int status = -1;
    driver.Wait(limit + std::chrono::seconds(10), &status, &seen.output);
    if (status != 0)
        return seen;
    // "status N", "type T", maybe "error E", then "value LENGTH" and that
    // many bytes and a newline for each expression.
    size_t at = 0;
    const std::string &out = seen.output;
    auto line = [&]() {
        const size_t end = out.find('\n', at);
        std::string text = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? out.size() : end + 1;
        return text;
    };
    for (std::string text = line(); !text.empty(); text = at < out.size() ? line() : "") {
        if (text.rfind("status ", 0) == 0) {
            seen.status = std::stoi(text.substr(7));
        } else if (text.rfind("type ", 0) == 0) {
            seen.type = text.substr(5);
        } else if (text.rfind("error ", 0) == 0) {
            seen.error = text.substr(6);
        } else if (text.rfind("value ", 0) == 0) {
            const size_t length = std::stoul(text.substr(6));
            if (at + length > out.size())
                return seen;
            seen.values.push_back(out.substr(at, length));
            at += length + 1;
        } else {
            return seen;
        }
    }
    seen.driven = seen.values.size() == expressions.size();
    return seen;
}

// Visits the URL and reads the expressions, as GuiBrowseSteps with no step.
inline guiBrowsedT GuiBrowse(const guiBrowserT &browser, const std::string &url, const std::string &auth,
                             const std::vector<std::string> &expressions, const std::string &screenshot = "",
                             std::chrono::seconds limit = std::chrono::seconds(60))
{
    return GuiBrowseSteps(browser, url, auth, {}, expressions, screenshot, limit);
}
