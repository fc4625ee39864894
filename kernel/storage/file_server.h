// The file server "FileServer" (interface version 1) of the kernel image.
// Until the FAT layer takes over, it keeps the files of each device in a
// directory of the unit's board directory: "flash", "nvs", "card", "card2",
// "ram" and "ram2". Names are folded to lower case on the host, so look-up is
// without regard to letter case, and no name reaches outside its device's
// directory ("." and ".." path elements are refused with code 14, host
// symbolic links with code 30).
#pragma once

#include "svr_status.h"

// Makes the six device directories in the board directory when missing,
// then creates the framework thread "File_Server" and on it the
// component "FileServer". Call after SvrInitialise and before
// SvrStartThreads. Returns the framework's status of the thread or component
// creation; a unit without a board directory still gets its server, whose
// devices are then not present.
svrStatusT FileServerCreate();
