// The parameter parser's own texts and the fixed authentication-source table.
#include "utlparamint.h"

const char *const utlParamTextLower_g = "lower";
const char *const utlParamTextUpper_g = "upper";
const char *const utlParamTextCidr_g = "/CIDR";
const char *const utlParamTextIpv6Prefix_g = "IPADDRESS/PREFIX";
const char *const utlParamTextNone_g = "none";

const utlKeywordT utlParamAuthSourceTable_g[] = {
    {"\001USER", 0, 0, 1},
    {"\001RADIUS", 0, 0, 2},
    {"\001TACACS", 0, 0, 4},
    {"\001ALL", 0, 0, 15},
    {nullptr, 0, 0, 0},
};
