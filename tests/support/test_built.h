// Where the build put a program or file that a test starts or reads, from
// its path relative to the test program's own folder. No build folder is
// compiled into a test this way, so a clone in another folder still hits the
// compiler cache (quillon_test_built in cmake/modules.cmake makes the macros).
#pragma once

// The absolute path of `relative` (to the running test program's folder);
// the text lasts until the program ends.
const char *testBuiltPath(const char *relative);
