// SHOW RSVP INTERFACE: the template of interfaces created later, then one
// row per RSVP interface record in use, or the one row asked for.
#include "rsvpcmd.h"

namespace {

constexpr uint32_t RULE_f = 78;
constexpr uint32_t NAME_WIDTH_f = 10;
constexpr uint32_t NUMBER_WIDTH_f = 3;

const char *debugColumn_f(uint32_t debug)
{
    constexpr const char *texts[] = {"None    ", "Resv    ", "Packet  ", "Pkt+Resv"};
    return texts[debug & (RSVP_DEBUG_RESV | RSVP_DEBUG_PACKET)];
}

void row_f(utlPrintHandleT out, const rsvpInterfaceT &record)
{
    const char *enabled = record.enabled != 0 ? "Yes" : "No";
    const char *encap = record.encapUdp != 0 ? "UDP" : "RAW";
    const uint32_t speed = record.speedBps != 0 ? record.speedBps : 1;
    const auto reserved = static_cast<uint32_t>(uint64_t{record.reservedBps} * 100 / speed);
    if (reserved == 0 && record.reservedBps != 0)
        utlPrint(out, "   %s      %U           < 1            %U         %s  %s\r\n", enabled,
                 record.maxBandwidthPercent, NUMBER_WIDTH_f, record.reservations, NUMBER_WIDTH_f,
                 debugColumn_f(record.debug), encap);
    else
        utlPrint(out, "   %s      %U           %U            %U         %s  %s\r\n", enabled,
                 record.maxBandwidthPercent, NUMBER_WIDTH_f, reserved, NUMBER_WIDTH_f, record.reservations,
                 NUMBER_WIDTH_f, debugColumn_f(record.debug), encap);
}

void interfaceRow_f(utlPrintHandleT out, const rsvpInterfaceT &record)
{
    if (&record == &rsvpIfDynamic_g)
        utlPrint(out, "Dynamic   ");
    else
        utlPrint(out, "%i", record.ifId, NAME_WIDTH_f);
    row_f(out, record);
}

bool anyInUse_f()
{
    for (const rsvpInterfaceT &record : rsvpIfTable_g)
        if (record.inUse != 0)
            return true;
    return false;
}

}  // namespace

uint32_t rsvpShowInterfaces(utlPrintHandleT out, const rsvpInterfaceT *only)
{
    if (only == nullptr && !anyInUse_f())
        return 0;
    utlPrint(out, "\r\nRSVP Interfaces\r\n\r\n");
    utlPrint(out, "                    Maximum       Reserved       No. of\r\n");
    utlPrint(out, "Interface  Enabled  Bandwidth(%%)  Bandwidth(%%)   Reservations  Debug     Encap\r\n");
    utlPrint(out, "%r\r\n", '-', RULE_f);
    if (only != nullptr) {
        interfaceRow_f(out, *only);
    } else {
        interfaceRow_f(out, rsvpIfDynamic_g);
        for (const rsvpInterfaceT &record : rsvpIfTable_g)
            if (record.inUse != 0)
                interfaceRow_f(out, record);
    }
    utlPrint(out, "%r\r\n", '-', RULE_f);
    return 1;
}
