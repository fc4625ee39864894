#include "test_built.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

const char *testBuiltPath(const char *relative)
{
    static std::mutex lock;
    static std::map<std::string, std::string> made;  // each relative path asked for: its absolute path
    const std::lock_guard<std::mutex> held(lock);
    const auto [at, added] = made.try_emplace(relative);
    if (added) {
        const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        at->second = (folder / relative).lexically_normal().string();
    }
    return at->second.c_str();
}
