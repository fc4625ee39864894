// Resource files for the booted GUI tests: the unit's own pages (and any
// page source a test adds) built by mkrez with the options of a case, and
// their install on a running unit.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui_peers.h"
#include "system_shell.h"

// Builds `out` from the unit's page sources and `extra` (page source
// text, none when empty) with the model name and code of board 255 unless
// `options` give others; the file's bytes, "" when mkrez failed (its words
// in *words).
inline std::string GuiRezBuild(const std::string &folder, const std::string &options, const std::string &extra,
                               std::string *words)
{
    std::string sources;
    for (const auto &entry : std::filesystem::directory_iterator(GUI_PAGES_DIR))
        if (entry.path().extension() == ".page")
            sources += " " + entry.path().string();
    if (!extra.empty()) {
        FileWrite(folder + "/extra.page", extra);
        sources += " " + folder + "/extra.page";
    }
    const std::string out = folder + "/case.rez";
    std::filesystem::remove(out);
    const std::string model = options.find("--model-code") == std::string::npos ? " --model-code QL24" : "";
    const shellRunT made = Shell(std::string(MKREZ_PATH) + " " + out + " --model-name '" + GUI_PEERS_MODEL_NAME +
                                 "'" + model + " " + options + sources);
    *words = made.output;
    return made.status == 0 ? FileText(out) : "";
}
