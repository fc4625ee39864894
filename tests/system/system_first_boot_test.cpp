// The first boot of a new board directory, seen from outside: the banner
// between its two rules, the kernel's service threads started in their
// fixed order, the application installed from the package and started,
// its modules initialised in the init order, no boot configuration, and
// " Switch startup complete" followed by the login prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "module_init_order.h"
#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BOOT_LINES_LIMIT = 30s;
constexpr char LOGIN[] = " login: ";
constexpr char STARTED[] = " Switch startup complete";
constexpr char INSTALLING[] = " Installing quillon.rel (";

// The kernel's service threads in the order its main creates them, as the
// host keeps their names (the first 15 characters).
constexpr const char *SERVICE_THREADS[] = {
    "UartService",     "Software_Manage", "Unit_Informatio", "Unit_Discovery_",
    "File_System_Ser", "PCI_Driver",      "Time_Service",    "Register_Driver",
    "Event_Service",   "Environment_Mon", "I2C_Driver",      "LED_Control_Ser",
    "Pluggable_Xcvr_",
};

// The modules the console needs: System, Command Handler, TTY, User,
// Script, File and Log.
constexpr uint32_t CONSOLE_MODULES[] = {34, 35, 36, 45, 54, 56, 57};

std::string FileText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The names of a process's threads in the order they were created.
std::vector<std::string> ThreadNamesByCreation(pid_t process)
{
    std::vector<long> ids;
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    for (const auto &entry : std::filesystem::directory_iterator(tasks))
        ids.push_back(std::strtol(entry.path().filename().c_str(), nullptr, 10));
    // Thread ids rise from the process's own id and wrap at the system's
    // pid_max on a busy machine, so they are ordered by their distance
    // from it.
    const long max = std::strtol(FileText("/proc/sys/kernel/pid_max").c_str(), nullptr, 10);
    const auto after = [process, max](long id) { return (id - process + max) % max; };
    std::sort(ids.begin(), ids.end(), [&after](long a, long b) { return after(a) < after(b); });
    std::vector<std::string> names;
    for (const long id : ids) {
        std::string name = FileText(tasks + "/" + std::to_string(id) + "/comm");
        if (!name.empty() && name.back() == '\n')
            name.pop_back();
        names.push_back(name);
    }
    return names;
}

// The kernel of the unit: the process running the package's kernel member
// whose command line names no boot entry (the thread monitor's does).
pid_t KernelOf(const std::vector<pid_t> &processes)
{
    for (const pid_t process : processes) {
        const std::string proc = "/proc/" + std::to_string(process);
        std::error_code status;
        const std::string image = std::filesystem::read_symlink(proc + "/exe", status).string();
        if (image.find("system.rel") != std::string::npos &&
            FileText(proc + "/cmdline").find("--boot-entry") == std::string::npos)
            return process;
    }
    return 0;
}

// The module ids of the application's "quillon: module ID NAME initialised"
// lines, in the order they appeared.
std::vector<uint32_t> InitialisedModules(const std::string &output)
{
    static const std::regex line("quillon: module ([0-9]+) [^\\n]* initialised");
    std::vector<uint32_t> modules;
    for (auto match = std::sregex_iterator(output.begin(), output.end(), line);
         match != std::sregex_iterator(); ++match)
        modules.push_back(static_cast<uint32_t>(std::stoul((*match)[1].str())));
    return modules;
}

// True when every id of `part` stands in `whole`, in the same order.
bool InOrderWithin(const std::vector<uint32_t> &part, const std::vector<uint32_t> &whole)
{
    auto at = whole.begin();
    for (const uint32_t id : part) {
        at = std::find(at, whole.end(), id);
        if (at == whole.end())
            return false;
        ++at;
    }
    return true;
}

class SystemFirstBootTest : public SystemBoardTest {};

TEST_F(SystemFirstBootTest, NewBoardBootsThroughKernelAndApplicationToTheLogin)
{
    systemProcessT *launcher = Boot({}, {"QUILLON_TEST_INIT_TRACE=1"});
    const auto deadline = std::chrono::steady_clock::now() + BOOT_LINES_LIMIT;
    for (const char *line :
         {LOGIN, "system: start-up complete", "Thread_Monitor: start-up complete"}) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        ASSERT_TRUE(SystemOutputWait(launcher, line, std::max(left, 0ms)))
            << line << " missing in:\n" << SystemOutputGet(launcher);
    }
    const std::string output = SystemOutputGet(launcher);

    // The banner: the release line between two rules of 79 dashes.
    const std::string rule(79, '-');
    static const std::regex banner("\r\n" + rule + "\r\n +Quorvalent v[0-9.]+-[AB][0-9]+, built " +
                                   "[0-9]{2}-[A-Z][a-z]{2}-[0-9]{4}\r\n" + rule + "\r\n");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(output, found, banner)) << output;
    const size_t bannerAt = static_cast<size_t>(found.position(0));

    // Then the application installed from the package, its modules in the
    // init order with System first, the start-up line and the login prompt.
    const size_t installingAt = output.find(INSTALLING);
    const size_t firstModuleAt = output.find("quillon: module ");
    const size_t startedAt = output.find(STARTED);
    const size_t loginAt = output.find(LOGIN);
    EXPECT_LT(bannerAt, installingAt) << output;
    EXPECT_LT(installingAt, firstModuleAt) << output;
    EXPECT_LT(output.rfind("quillon: module "), startedAt) << output;
    EXPECT_LT(startedAt, loginAt) << output;

    const std::vector<uint32_t> modules = InitialisedModules(output);
    ASSERT_FALSE(modules.empty()) << output;
    EXPECT_EQ(modules.front(), 34u);
    EXPECT_TRUE(InOrderWithin(modules, {std::begin(MODULES_INITIALISED_IN_ORDER),
                                        std::end(MODULES_INITIALISED_IN_ORDER)}))
        << output;
    for (const uint32_t module : CONSOLE_MODULES)
        EXPECT_EQ(std::count(modules.begin(), modules.end(), module), 1) << module;

    // A new board has no boot configuration: nothing runs or prints for it.
    EXPECT_EQ(output.find("configuration script"), std::string::npos) << output;
    EXPECT_EQ(output.find("ERR : "), std::string::npos) << output;

    // The kernel created its service threads in their fixed order.
    const pid_t kernel = KernelOf(StatusProcesses(Control({"status"}).reply));
    ASSERT_NE(kernel, 0);
    std::vector<std::string> services;
    for (const std::string &name : ThreadNamesByCreation(kernel))
        if (std::find(std::begin(SERVICE_THREADS), std::end(SERVICE_THREADS), name) !=
                std::end(SERVICE_THREADS) &&
            std::find(services.begin(), services.end(), name) == services.end())
            services.push_back(name);
    EXPECT_EQ(services, std::vector<std::string>(std::begin(SERVICE_THREADS),
                                                 std::end(SERVICE_THREADS)));
    PowerOff(launcher);
}

}  // namespace
