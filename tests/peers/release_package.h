// Release packages for the booted tests: the build's stripped members
// packed again by mkpkg under another release, made once beside the build's
// package (again when that is newer) and shared by every test program.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "test_netns.h"

// The package of release `release` ("M.m.p"), release type `letter` ("A",
// "B" or "" for a release) and build number, as `name` in the build
// folder; its path in *path.
inline ::testing::AssertionResult ReleasePackageMake(const std::string &release, const std::string &letter,
                                                     const std::string &build, const std::string &name,
                                                     std::string *path)
{
    const std::filesystem::path folder = std::filesystem::path(QUILLON_PKG_PATH).parent_path();
    const std::filesystem::path members = folder / "package";
    const std::filesystem::path made = folder / name;
    *path = made.string();
    std::error_code error;
    if (std::filesystem::exists(made, error) &&
        std::filesystem::last_write_time(made, error) >= std::filesystem::last_write_time(QUILLON_PKG_PATH, error))
        return ::testing::AssertionSuccess();
    const std::string partial = made.string() + "." + std::to_string(getpid());
    std::vector<std::string> argv = {MKPKG_PATH, partial, "--kind", "Base", "--release", release};
    if (!letter.empty()) {
        argv.push_back("--letter");
        argv.push_back(letter);
    }
    for (const std::string &word : {std::string("--build"), build, std::string("--date"), std::string("now"),
                                    "system.rel=" + (members / "system.rel").string(),
                                    "quillon.rel=" + (members / "quillon.rel").string()})
        argv.push_back(word);
    TestProcess run(argv);
    int status = -1;
    std::string said;
    if (!run.Wait(std::chrono::seconds(60), &status, &said) || status != 0) {
        std::filesystem::remove(partial, error);
        return ::testing::AssertionFailure() << "mkpkg failed: " << said;
    }
    std::filesystem::rename(partial, made, error);
    if (error)
        return ::testing::AssertionFailure() << "the package was not put in place: " << error.message();
    return ::testing::AssertionSuccess();
}
