// Files of a board directory shared by the launcher and the host tools:
// replacing one whole, and the control socket a running unit's launcher
// serves there.
#pragma once

#include <cstddef>
#include <string>

// The launcher's control socket in the board directory.
inline constexpr char BOARD_CONTROL_SOCKET_NAME[] = "control.sock";

// Replaces the file at path by size bytes: they go to a temporary file
// beside it that is then renamed over it, so a reader never sees half of
// it and a failure leaves the old file as it was. False with the reason in
// *error (the temporary file is removed).
bool BoardFileReplace(const std::string &path, const void *data, size_t size, std::string *error);

// True when a launcher answers on the directory's control socket, that is
// when the unit of the board runs.
bool BoardLauncherAnswers(const std::string &directory);
