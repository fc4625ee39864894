// The classifier's own message texts (numbers from 256).
#include "class.h"
#include "classint.h"
#include "utlmsg.h"

namespace {

const char *const texts_f[] = {
    /* 256 */ "The %s parameter requires a %s number\r\nincluding leading zeros",
    /* 257 */ "%s=%u does not exist",
    /* 258 */ "Invalid combination: %s parameter and %s parameter",
    /* 259 */ nullptr,
    /* 260 */ nullptr,
    /* 261 */ nullptr,
    /* 262 */ "%s=%u is currently being used by the %s module",
    /* 263 */ "No Classifiers exist",
    /* 264 */ "Parameter(s) %s are incompatible with IPv6 type classifiers",
    /* 265 */ "Cannot have IPv4 and IPv6 information in a single classifier",
    /* 266 */ "This classifier may only contain IPDADDR or IPXDADDR",
    /* 267 */ "Specified ICMP type is incompatible with the ICMP code",
    /* 268 */ nullptr,
    /* 269 */ nullptr,
    /* 270 */ "Invalid parameter(s) for ingress software classifier, can only be VLANPRI, IPDSCP or IPTOS",
    /* 271 */ "Invalid combination: parameter %s value and parameter %s",
    /* 272 */ nullptr,
    /* 273 */ "Setting to/from a DHCPSnooping classifier is not allowed",
    /* 274 */ "Cannot specify MACSADDRESS or IPSADDRESS manually for DHCPSnooping classifier",
};

}  // namespace

void classMsgInit()
{
    utlMsgModuleTableSet(CLASS_MODULE_ID, utlMsgTableT(texts_f, std::size(texts_f)));
}
