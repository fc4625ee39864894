// How the HTTP server names the unit: the realm of its Basic authorisation
// (the maker's name and the unit's model from the product table, by the
// base board's type) and the running software's version in its Server
// header. The version cannot change while the unit runs, so it is asked
// of the software manager once.
#include <cstring>

#include "httpsrvrint.h"
#include "shell_cmd_package.h"
#include "shim_board_info.h"
#include "sys_product.h"
#include "utlsprint.h"

namespace {

constexpr char UNSUPPORTED_MODEL[] = "Unsupported model";

bool versionKnown_f = false;
char versionText_f[HTTP_VERSION_TEXT_SIZE] = {};

}  // namespace

void httpServerRealmGet(char *realm)
{
    const char *model = UNSUPPORTED_MODEL;
    const uint16_t boardType = boardTypeCodeGet(0);
    for (const sysProductT &product : SYS_PRODUCTS) {
        if (product.boardType == boardType)
            model = product.name;
    }
    utlSnprint(realm, HTTP_REALM_SIZE, "Korvan Dastrel %s", model);
}

void httpServerVersionGet(char *text)
{
    if (!versionKnown_f) {
        pkgInfoT package{};
        versionKnown_f = pkgRunningGet(&package);
        utlSnprint(versionText_f, sizeof versionText_f, "%u.%u.%u", package.major, package.minor, package.patch);
    }
    std::memcpy(text, versionText_f, sizeof versionText_f);
}
