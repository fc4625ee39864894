// Script files in memory for the script tests: the operations table the
// Script module reads and writes through, with a device that can be made
// to fill up and a loader and flash that can be made to look busy.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scr.h"
#include "utlprint.h"

namespace scrFake {

// The file shim's statuses and open flag the fake answers with (the shim's
// own header is not included: the application's older file declarations
// share its names).
inline constexpr int32_t OK = 0;
inline constexpr int32_t RESERVED = 2;
inline constexpr int32_t NOT_FOUND = 3;
inline constexpr int32_t FAILED = 9;
inline constexpr int32_t NO_SPACE = 12;
inline constexpr int32_t END = -1;
inline constexpr uint32_t OPEN_WRITE = 2;

inline std::map<std::string, std::vector<std::string>> files;
// Names the device keeps for itself (its device names): no file takes them.
inline std::set<std::string> reserved;
// Lines the device still takes before it is full; negative: no limit.
inline int writeRoom = -1;
inline bool loading = false;
inline bool flashBusy = false;
inline std::vector<std::string> displays;

struct openT {
    std::string name;
    bool writing = false;
    size_t next = 0;
    std::vector<std::string> written;
};
inline std::map<fileDescT *, openT> opened;
// The module only passes descriptors back: any distinct addresses will do.
inline std::array<uint64_t, 256> descriptorSlots{};
inline size_t descriptorsUsed = 0;

inline int32_t Open(const char *name, uint32_t flags, fileDescT **file)
{
    const bool writing = (flags & OPEN_WRITE) != 0;
    if (reserved.count(name) != 0)
        return RESERVED;
    if (!writing && files.count(name) == 0)
        return NOT_FOUND;
    *file = reinterpret_cast<fileDescT *>(&descriptorSlots[descriptorsUsed++ % descriptorSlots.size()]);
    opened[*file] = {name, writing, 0, {}};
    return OK;
}

inline int32_t ReadLine(char *buffer, uint32_t size, fileDescT *file)
{
    openT &open = opened.at(file);
    const std::vector<std::string> &lines = files.at(open.name);
    if (open.next >= lines.size())
        return END;
    const std::string line = lines[open.next++].substr(0, size - 1);
    line.copy(buffer, line.size());
    buffer[line.size()] = '\0';
    return OK;
}

inline int32_t WriteLine(const char *text, fileDescT *file)
{
    if (writeRoom == 0)
        return NO_SPACE;
    if (writeRoom > 0)
        --writeRoom;
    opened.at(file).written.push_back(text);
    return OK;
}

// What was written is on the device, even when the write failed part way;
// a file written empty is deleted.
inline int32_t Close(fileDescT *file)
{
    const openT open = opened.at(file);
    opened.erase(file);
    if (!open.writing)
        return OK;
    if (open.written.empty())
        files.erase(open.name);
    else
        files[open.name] = open.written;
    return OK;
}

inline bool Exists(const char *name)
{
    return files.count(name) != 0;
}

inline int32_t Remove(const char *name)
{
    return files.erase(name) != 0 ? OK : NOT_FOUND;
}

inline int32_t Rename(const char *from, const char *to)
{
    if (reserved.count(to) != 0)
        return RESERVED;
    if (files.count(from) == 0 || files.count(to) != 0)
        return FAILED;
    files[to] = files[from];
    files.erase(from);
    return OK;
}

inline bool ListShow(uint32_t handle, const char *pattern, uint32_t)
{
    displays.push_back(std::string("list ") + pattern);
    utlPrint(handle, "[list %s]\r\n", pattern);
    return true;
}

inline bool TextShow(uint32_t handle, const char *name)
{
    displays.push_back(std::string("text ") + name);
    utlPrint(handle, "[text %s]\r\n", name);
    return true;
}

inline bool LoadInProgress()
{
    return loading;
}

inline bool FlashBusy()
{
    return flashBusy;
}

inline const scrFileOpsT ops = {Open,     ReadLine, WriteLine,      Close,    Exists, Remove,
                                Rename,   ListShow, TextShow, LoadInProgress, FlashBusy};

// Empties the device and puts the table in place.
inline void Install()
{
    files.clear();
    reserved.clear();
    opened.clear();
    descriptorsUsed = 0;
    displays.clear();
    writeRoom = -1;
    loading = false;
    flashBusy = false;
    scrFileOpsSet(&ops);
}

}  // namespace scrFake
