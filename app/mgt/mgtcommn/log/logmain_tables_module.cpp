// The module keywords that MODULE values name, and a module's display name
// in log records.
#include "logint.h"

#include <cstring>

#include "utlcmd.h"
#include "utlsprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint32_t MODULE_DIGITS = 4;

}  // namespace

// The keyword (count byte: its least abbreviation) and the module id.
const utlKeywordT logModuleTable_g[] = {
    {"\002IP", EXACT, 0, 5},          {"\004TEST", EXACT, 0, 18},       {"\003TCP", EXACT, 0, 22},
    {"\003ETHERNET", EXACT, 0, 23},   {"\002FLASH", EXACT, 0, 31},      {"\003TELNET", EXACT, 0, 33},
    {"\003SYSTEM", EXACT, 0, 34},     {"\002TTY", EXACT, 0, 36},        {"\004BOOTP", EXACT, 0, 39},
    {"\003NTP", EXACT, 0, 40},        {"\003ASYN", EXACT, 0, 43},       {"\002USER", EXACT, 0, 45},
    {"\003LOAD", EXACT, 0, 48},       {"\004INSTALL", EXACT, 0, 49},    {"\004OSPF", EXACT, 0, 50},
    {"\003RADIUS", EXACT, 0, 51},     {"\003TRG", EXACT, 0, 53},        {"\004TRIGGER", EXACT, 0, 53},
    {"\002SCRIPT", EXACT, 0, 54},     {"\002FILE", EXACT, 0, 56},       {"\003LOG", EXACT, 0, 57},
    {"\004PING", EXACT, 0, 58},       {"\002SNMP", EXACT, 0, 59},       {"\003SYNCC", EXACT, 0, 63},
    {"\003CTI", EXACT, 0, 65},        {"\004IPV6", EXACT, 0, 66},       {"\005HOSTMIB", EXACT, 0, 69},
    {"\004DHCP", EXACT, 0, 70},       {"\003INTERFACE", EXACT, 0, 71},  {"\003ENCO", EXACT, 0, 73},
    {"\003SSH", EXACT, 0, 75},        {"\004RSVP", EXACT, 0, 76},       {"\004MAIL", EXACT, 0, 78},
    {"\004FINGER", EXACT, 0, 83},     {"\004HTTP", EXACT, 0, 84},       {"\002RMON", EXACT, 0, 86},
    {"\003SWITCH", EXACT, 0, 87},     {"\004VRRP", EXACT, 0, 88},       {"\004VLAN", EXACT, 0, 89},
    {"\003PCI", EXACT, 0, 90},        {"\004GARP", EXACT, 0, 91},       {"\003STP", EXACT, 0, 92},
    {"\003GUI", EXACT, 0, 93},        {"\003PKI", EXACT, 0, 95},        {"\004LDAP", EXACT, 0, 96},
    {"\003PIM", EXACT, 0, 97},        {"\003DVMRP", EXACT, 0, 98},      {"\003QOS", EXACT, 0, 99},
    {"\005CLASSIFIER", EXACT, 0, 100}, {"\003BGP", EXACT, 0, 103},      {"\004PIM6", EXACT, 0, 105},
    {"\003SSL", EXACT, 0, 108},       {"\004TACPLUS", EXACT, 0, 111},   {"\004SKEY", EXACT, 0, 112},
    {"\003SWMX", EXACT, 0, 116},      {"\005DHCP6", EXACT, 0, 117},     {"\005PORTAUTH", EXACT, 0, 118},
    {"\003STACK", EXACT, 0, 120},     {"\004LACP", EXACT, 0, 122},      {"\003MSTP", EXACT, 0, 124},
    {"\004ZOLT", EXACT, 0, 136},      {nullptr, 0, 0, 0},
};

bool logModuleNameGet(uint32_t module, char *text, uint32_t size)
{
    const char *keyword = utlCmdKeywordNameGet(module, logModuleTable_g);
    if (keyword != nullptr) {
        utlSnprint(text, size, "%s", keyword);
        return std::strlen(keyword) < size;
    }
    utlSnprint(text, size, "%d", module, MODULE_DIGITS);
    return MODULE_DIGITS < size;
}
