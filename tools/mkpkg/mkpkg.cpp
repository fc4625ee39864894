// mkpkg: makes a release package, a zip archive of the given members whose
// global comment is the release description:
//   "<Base|Update|Fallback> M.m.p-[A|B]build" and "DD/MM/YYYY hh:mm:ss"
// (given, or the present time for "--date now").
#include <cstdio>

#include "mkpkg_int.h"

int main(int argc, char **argv)
{
    mkpkgRequestT request;
    if (!MkpkgArgumentsRead(argc, argv, &request)) {
        fprintf(stderr,
                "usage: mkpkg OUT.pkg --kind Base|Update|Fallback --release M.m.p --letter A|B|- "
                "--build N --date \"DD/MM/YYYY hh:mm:ss\"|now MEMBER=FILE ...\n");
        return 2;
    }
    return MkpkgPackageWrite(request) ? 0 : 1;
}
