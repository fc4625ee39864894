// The dynamic loader's checks and its process start. Internal to the
// operating-system layer.
#pragma once

#include <cstdint>
#include <span>
#include <sys/types.h>

#include "os_error.h"

// TRUE for a loader name: 1 to OS_LOADER_NAME_MAX characters from [a-z0-9_].
bool OsLoaderNameCheck(const char *name);
// TRUE when the bytes start with an ELF header of an executable (or a
// position-independent one) for this host: class, byte order and machine.
bool OsLoaderImageCheck(std::span<const uint8_t> image);

// Start the checked image under the checked name in a forked child that
// leads a process group of its own, is ended by the end of the calling
// thread, keeps only descriptors 0 to 2 and the unit's environment, and gets
// the name as its argument 0. Success once the child runs the image;
// otherwise the exec error, the child reaped. OsLoaderStart runs it from an
// anonymous memory file, and from a private directory when the host refuses
// to execute memory files; OsLoaderStartFromDirectory takes the second route
// only: the image is written there under the name, run, and the file and
// directory are removed again once the child runs.
osErrorT OsLoaderStart(const char *name, std::span<const uint8_t> image, pid_t *child);
osErrorT OsLoaderStartFromDirectory(const char *name, std::span<const uint8_t> image,
                                    pid_t *child);
