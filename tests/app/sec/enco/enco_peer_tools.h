// What the process tests need of the peers that give their known answers:
// bytes as hexadecimal, and the standard output of a command line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Lower-case hexadecimal, two digits a byte.
inline std::string encoTestHex(const std::vector<uint8_t> &bytes)
{
    std::string text;
    char pair[3];
    for (uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// The command's standard output (empty when it could not be started).
inline std::string encoTestShell(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, n);
    pclose(pipe);
    return output;
}
