// The texts of help and completion: labels, value descriptions by type and
// the custom parsers' help texts.
#include "utlhelpint.h"

const char *const utlHelpTextEnter_g = "<enter>";
const char *const utlHelpTextNoValue_g = "<no value>";
const char *const utlHelpTextEnterLine_g =
    "\r\n%r<enter>%rProcess command as is, as long as required parameters are present";
const char *const utlHelpTextValueNotAllowed_g = "value not allowed\r\n";
const char *const utlHelpTextRequired_g = "required - ";
const char *const utlHelpTextNone_g = " none";

const char *const utlHelpTextStringBoth_g = "string %u to %u characters long\r\n";
const char *const utlHelpTextStringMin_g = "string of at least %u characters long\r\n";
const char *const utlHelpTextStringAny_g = "a text string\r\n";
const char *const utlHelpTextStringBothKeywords_g = "string %u to %u characters long ";
const char *const utlHelpTextStringMinKeywords_g = "string of at least %u characters long ";
const char *const utlHelpTextStringAnyKeywords_g = " a text string ";
const char *const utlHelpTextPhysicalUnknown_g = "physical interface of unknown type\r\n";

const char *const utlHelpTypeText_g[UTL_CMD_TYPE_COUNT] = {
    /*  0 */ "decimal in the range %u and %u\r\n",
    /*  1 */ "hexadecimal in the range %x and %x\r\n",
    /*  2 */ nullptr,
    /*  3 */ "an Ethernet address of the form xx-xx-xx-xx-xx-xx, where xx is a two-digit hexadecimal number "
             "with leading zeros if necessary\r\n",
    /*  4 */ "an IP address in dotted decimal notation\r\n",
    /*  5 */ "a hexadecimal in the range 0 and ffffffff\r\n",
    /*  6 */ "a decimal number 1 to 15 digits long, which may include a wildcard character of X or x\r\n",
    /*  7 */ "a DECnet address of the form area.node (area: 1-63, node: 1-1023)\r\n",
    /*  8 */ "a single character\r\n",
    /*  9 */ nullptr,
    /* 10 */ nullptr,
    /* 11 */ "an interface name formed by concatenating a Layer 2 interface type and an interface instance "
             "(e.g. Eth0)\r\n",
    /* 12 */ "an IP interface name formed by concatenating a Layer 2 interface type, an interface instance, and "
             "optionally a hyphen followed by a logical interface number from 0 to 15. If a logical interface is "
             "not specified, 0 is assumed\r\n",
    /* 13 */ "%u..%u ",
    /* 14 */ "a Novell network:station:port address\r\n",
    /* 15 */ "%x..%x ",
    /* 16 */ "an IP address in dotted decimal notation ",
    /* 17 */ "a DECnet address of the form area.node ",
    /* 18 */ "two decimals specifying a range, separated by '%c'\r\n",
    /* 19 */ "an AppleTalk network number in the range 0 to 65279 or an AppleTalk network number range of the "
             "form \"nnnnn-nnnnn\", and an AppleTalk node number in the range 0 to 127, separated by a '.'\r\n",
    /* 20 */ "(this parameter's value is not used)\r\n",
    /* 21 */ "a decimal number or text string\r\n",
    /* 22 */ nullptr,
    /* 23 */ "an IP address, which may include * as one or more wildcard characters\r\n",
    /* 24 */ nullptr,
    /* 25 */ "an IP address, or an IP address range of 2 IP addresses separated by a '-'\r\n",
    /* 26 */ nullptr,
    /* 27 */ "an integer in the allowed range, a range of integers hyphen separated, or a comma separated list "
             "of integers and/or ranges (e.g. 0, 3, 4-9)\r\n",
    /* 28 */ "physical %s interface\r\n",
    /* 29 */ "the number of an asyn interface or ",
    /* 30 */ "a date and time in the format dd-mmm-yy,hh:mm:ss (e.g. 10-Jan-04,15:25:00)\r\n",
    /* 31 */ "a signed decimal number\r\n",
    /* 32 */ "an IPv4 Address/CIDR Mask\r\n",
    /* 33 */ "an integer in the allowed range, a range of integers hyphen separated, or a comma separated list "
             "of integers and/or ranges (e.g. 0, 3, 4-9)\r\n",
    /* 34 */ "a comma separated list of text and/or numbers\r\n",
    /* 35 */ " a range of IPv4 or IPv6 addresses, or an IPv4 or \r\n    IPv6 Address/CIDR Mask, or ... ",
    /* 36 */ "an IP address, or an IP address range of 2 IP addresses separated by a '-' or ",
    /* 37 */ "a comma separated list ",
    /* 38 */ "X.X port numbering\r\n",
    /* 39 */ "a list of X.X port numbering\r\n",
    /* 40 */ "X.X port numbering\r\n",
    /* 41 */ "a filename in the form destination:pathname/filename.extension of max lengths 5:250/16.3\r\n",
    /* 42 */ "an IPv6 address with prefix length indicated by slash notation ",
    /* 43 */ "a data rate in the range 0 to 16000000 kbps (e.g. 512000, 512000kbps, 500Mbps, 0.5Gbps). The "
             "default unit is kbps.\r\n",
    /* 44 */ "a data rate in the range 0 to 16000000 kbps (e.g. 512000, 512000kbps, 500Mbps, 0.5Gbps) or ",
    /* 45 */ "an interface name formed by concatenating a Layer 2 interface type and an interface instance "
             "(e.g. Eth0) or ",
    /* 46 */ "a time period in the allowed range (e.g. 500ms, 0.5s, 5 ). The default unit is second.\r\n",
};

// Each text is printed as a print format: "%%" stands for a percent sign.
utlHelpCustomT utlHelpCustomTable_g[UTL_HELP_CUSTOM_COUNT] = {
    {nullptr, "refer to manual, or CLI help file (enter \"help\")"},
    {nullptr, "a BGP community number (AA:NN or a decimal) or one of the keywords INTERNET, NOEXPORT, "
              "NOADVERTISE or NOEXPORTSUBCONFED"},
    {nullptr, "an IP address in dotted decimal notation, optionally followed by /M, where M is the mask length"},
    {nullptr, "a classifier id, a range of ids, or a comma separated list of ids and ranges"},
    {nullptr, "the Code Point bits of the DiffServ field of an IP packet (an integer from 0 to 63, or the "
              "keyword ANY)"},
    {nullptr, "an Ethernet address of the form xx-xx-xx-xx-xx-xx"},
    {nullptr, "a comma separated list of interfaces, each optionally followed by /prefix number"},
    {nullptr, "an IPv6 prefix in the form address/prefix-length"},
    {nullptr, "a comma separated list of IPv6 prefixes in the form address/prefix-length"},
    {nullptr, "an IPv6 address, or a range of two IPv6 addresses separated by a '-'"},
    {nullptr, "a comma separated list of IP addresses"},
    {nullptr, "a comma separated list of MTU values"},
    {nullptr, "the name of a key file"},
    {nullptr, "a user name, optionally followed by @ and a host name or IP address"},
    {nullptr, "a switch port, a range of ports, or a comma separated list of ports and ranges"},
    {nullptr, "a file name with a three-letter extension"},
    {nullptr, "a reserved multicast address"},
    {nullptr, "the names of two release files (type pkg), separated by a comma"},
    {nullptr, "the name of a resource file (type rsc)"},
    {nullptr, "a version number of three parts separated by '.' (e.g. 2.7.1)"},
    {nullptr, "a TCP or UDP port number, or a range of two port numbers separated by a '-'"},
    {nullptr, "an IPv6 prefix in the form address/prefix-length"},
    {nullptr, "an IPv6 address, which may include up to two * wildcard characters"},
    {nullptr, "an IPv6 address, optionally followed by %%interface"},
    {nullptr, "a TCP or UDP port number, a range of port numbers separated by a '-', or the keyword ANY"},
    {nullptr, "a log filter value, optionally preceded by an operator"},
    {nullptr, "a date in the format dd-mmm-yyyy (e.g. 10-Jan-2004)"},
    {nullptr, "a time in the format hh:mm:ss (e.g. 15:25:00)"},
    {nullptr, "a time zone name, or an offset from UTC in the format +hh:mm or -hh:mm"},
    {nullptr, "a time offset in the format +hh:mm or -hh:mm"},
    {nullptr, "two IP or IPv6 addresses, each optionally followed by %%interface"},
    {nullptr, "the location of a certificate"},
    {nullptr, "the keyword ALL, or a comma separated list of switch ports and ranges"},
    {nullptr, "the keyword ALL, or a comma separated list of integers and ranges"},
    {nullptr, "an RSVP FlowSpec"},
    {nullptr, "an IP address, optionally followed by /port"},
    {nullptr, "a protocol, an IP address and a port"},
    {nullptr, "an RSVP TSpec"},
    {nullptr, "up to eight script parameters"},
    {nullptr, "a string of hexadecimal octets"},
    {nullptr, "an object identifier in dotted decimal notation (e.g. 1.3.6.1.2.1)"},
    {nullptr, "an IP address in dotted decimal notation"},
    {nullptr, "a host-id list (e.g. 1,3-4), or the keyword LOCAL or ALL"},
    {nullptr, "the keyword ALL, or a comma separated list of switch ports and ranges"},
    {nullptr, "a classifier number, a range of numbers, or a comma separated list of numbers and ranges"},
    {nullptr, "a switch chipset reference"},
    {nullptr, "a switch chipset reference"},
    {nullptr, "a switch chipset reference, or the keyword ALL"},
    {nullptr, "a frame size in bytes, or the keyword ON or OFF"},
    {nullptr, "a switch port, or the keyword NONE"},
    {nullptr, "an egress queue map: a queue number for each of the eight priorities"},
    {nullptr, "the keyword ALL, or a comma separated list of switch ports and ranges"},
    {nullptr, "a host name or an IP address"},
    {nullptr, "a date in the format dd-mmm-yyyy (e.g. 10-Jan-2004)"},
    {nullptr, "a comma separated list of days (MONDAY to SUNDAY), or the keyword ALL"},
    {nullptr, "one or more trigger event keywords"},
    {nullptr, "a time in hours and minutes, in 24-hour format (e.g. 21:30)"},
    {nullptr, "an Ethernet address of the form xx-xx-xx-xx-xx-xx"},
    {nullptr, "one or more protocol keywords"},
    {nullptr, "a protocol number from 0 to 255, or a protocol name"},
    {nullptr, "an IP address in dotted decimal notation, or the keyword ALL"},
    // Pairs not assigned to a parser.
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
};
