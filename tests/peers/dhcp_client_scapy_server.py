"""Server messages toward the unit's DHCP client that the real servers do
not send on demand, built with scapy on a host's interface, for the DHCP
client's peers tests.

  offer IFACE SERVER ADDRESS FOREIGN   waits for the client's DISCOVER and
                                       OFFERs ADDRESS/24 for 600 s from
                                       SERVER (router SERVER), then waits for
                                       the client's REQUEST of ADDRESS and
                                       answers it with a NAK whose server
                                       identifier is FOREIGN: "ready" once
                                       listening, then "offered XID" and
                                       "nak XID" (hexadecimal)

Replies are broadcast, as a server answers a client without an address.
Each wait is at most 30 s; a missing message ends it with status 1.
"""
import sys
import threading

from scapy.all import BOOTP, DHCP, Ether, IP, UDP, AsyncSniffer, conf, sendp

conf.verb = 0
WAIT = 30.0
DISCOVER = 1
REQUEST = 3


def message_type(packet):
    for option in packet[DHCP].options:
        if isinstance(option, tuple) and option[0] == "message-type":
            return option[1]
    return None


def from_client(kind):
    return lambda p: BOOTP in p and DHCP in p and p[UDP].dport == 67 and p[BOOTP].op == 1 and message_type(p) == kind


def reply(request, kind, server, address, options):
    return (Ether(dst="ff:ff:ff:ff:ff:ff") / IP(src=server, dst="255.255.255.255") / UDP(sport=67, dport=68) /
            BOOTP(op=2, htype=1, hlen=6, xid=request[BOOTP].xid, flags=0x8000, yiaddr=address,
                  chaddr=request[BOOTP].chaddr) /
            DHCP(options=[("message-type", kind), ("server_id", server)] + options + ["end"]))


def sniffer_for(iface, kind, started=None):
    sniffer = AsyncSniffer(iface=iface, count=1, timeout=WAIT, lfilter=from_client(kind), store=True,
                           started_callback=started)
    sniffer.start()
    return sniffer


def offer(iface, server, address, foreign):
    sniffer = sniffer_for(iface, DISCOVER, lambda: print("ready", flush=True))
    sniffer.join()
    if not sniffer.results:
        print("no DISCOVER", flush=True)
        return 1
    discover = sniffer.results[0]
    listening = threading.Event()
    sniffer = sniffer_for(iface, REQUEST, listening.set)
    listening.wait(WAIT)
    sendp(reply(discover, "offer", server, address,
                [("lease_time", 600), ("subnet_mask", "255.255.255.0"), ("router", server)]), iface=iface)
    print("offered %x" % discover[BOOTP].xid, flush=True)
    sniffer.join()
    if not sniffer.results:
        print("no REQUEST", flush=True)
        return 1
    request = sniffer.results[0]
    sendp(reply(request, "nak", foreign, "0.0.0.0", []), iface=iface)
    print("nak %x" % request[BOOTP].xid, flush=True)
    return 0


def main(argv):
    if len(argv) == 6 and argv[1] == "offer":
        return offer(argv[2], argv[3], argv[4], argv[5])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
