"""DHCP and BOOTP client messages the Linux clients do not send on demand,
built with scapy on a host's interface, for the DHCP server's peers tests.

  dora IFACE MAC...              a DISCOVER, OFFER, REQUEST, ACK exchange for
                                 each hardware address in turn: "bound MAC IP",
                                 "nooffer MAC", "noack MAC" or "nak MAC"
  discover IFACE MAC COUNT       COUNT DISCOVERs 2 s apart from MAC, 4 s more: "sent COUNT",
                                 then "offer IP" for any OFFER that came
  decline IFACE MAC IP SERVER    a DECLINE of IP to SERVER: "sent"
  bootp IFACE MAC                a BOOTP request (no message type): "reply IP
                                 SIADDR" or "noreply"

Every request asks for broadcast replies, so that answers to a hardware
address that is not the interface's own still reach the sniffer. Messages
are padded to the 300 bytes of a BOOTP message, as clients send them.
"""
import random
import sys
import threading
import time

from scapy.all import AsyncSniffer, BOOTP, DHCP, Ether, IP, UDP, conf, sendp
from scapy.utils import mac2str

conf.verb = 0
BROADCAST = 0x8000
WAIT = 8.0


def frame(mac, xid, options, ciaddr="0.0.0.0", bootp_only=False):
    bootp = BOOTP(op=1, htype=1, hlen=6, xid=xid, flags=BROADCAST, ciaddr=ciaddr, chaddr=mac2str(mac))
    if bootp_only:
        body = bytes(bootp) + b"\x63\x82\x53\x63\xff"
    else:
        body = bytes(bootp / DHCP(options=options + ["end"]))
    body += b"\x00" * max(0, 300 - len(body))
    return (Ether(src=mac, dst="ff:ff:ff:ff:ff:ff") / IP(src="0.0.0.0", dst="255.255.255.255") /
            UDP(sport=68, dport=67) / body)


class Replies:
    """The server's replies carrying that transaction id, as they come."""

    def __init__(self, iface, xid):
        self.seen = []
        self.arrived = threading.Condition()
        self.sniffer = AsyncSniffer(iface=iface, filter="udp and src port 67 and dst port 68", prn=self.take,
                                    store=False,
                                    lfilter=lambda p: BOOTP in p and p[BOOTP].op == 2 and p[BOOTP].xid == xid)
        self.sniffer.start()
        time.sleep(0.3)  # the capture is open before the first request leaves

    def take(self, packet):
        with self.arrived:
            self.seen.append(packet)
            self.arrived.notify_all()

    def wait(self, want, limit):
        """The first reply that `want` accepts within `limit` seconds, or None."""
        deadline = time.monotonic() + limit
        with self.arrived:
            while True:
                for reply in self.seen:
                    if want(reply):
                        return reply
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.arrived.wait(left)

    def stop(self):
        self.sniffer.stop()
        return list(self.seen)


def exchange(iface, packet, xid, want):
    """Sends the packet and answers the first reply that `want` accepts, or None."""
    replies = Replies(iface, xid)
    sendp(packet, iface=iface)
    reply = replies.wait(want, WAIT)
    replies.stop()
    return reply


def message_type(packet):
    if DHCP not in packet:
        return None
    for option in packet[DHCP].options:
        if isinstance(option, tuple) and option[0] == "message-type":
            return option[1]
    return None


def option(packet, name):
    for item in packet[DHCP].options:
        if isinstance(item, tuple) and item[0] == name:
            return item[1]
    return None


def dora(iface, macs):
    for mac in macs:
        xid = random.randrange(1, 1 << 31)
        offer = exchange(iface, frame(mac, xid, [("message-type", "discover")]), xid,
                         lambda p: message_type(p) == 2)
        if offer is None:
            print("nooffer", mac, flush=True)
            continue
        address = offer[BOOTP].yiaddr
        server = option(offer, "server_id")
        answer = exchange(iface, frame(mac, xid, [("message-type", "request"), ("server_id", server),
                                                  ("requested_addr", address)]),
                          xid, lambda p: message_type(p) in (5, 6))
        if answer is None:
            print("noack", mac, flush=True)
        elif message_type(answer) == 6:
            print("nak", mac, flush=True)
        else:
            print("bound", mac, answer[BOOTP].yiaddr, flush=True)


def discover(iface, mac, count):
    xid = random.randrange(1, 1 << 31)
    replies = Replies(iface, xid)
    for k in range(count):
        sendp(frame(mac, xid, [("message-type", "discover")]), iface=iface)
        time.sleep(2.0 if k + 1 < count else 4.0)
    print("sent", count, flush=True)
    for reply in replies.stop():
        if message_type(reply) == 2:
            print("offer", reply[BOOTP].yiaddr, flush=True)


def decline(iface, mac, address, server):
    xid = random.randrange(1, 1 << 31)
    sendp(frame(mac, xid, [("message-type", "decline"), ("server_id", server), ("requested_addr", address)]),
          iface=iface)
    print("sent", flush=True)


def bootp(iface, mac):
    xid = random.randrange(1, 1 << 31)
    reply = exchange(iface, frame(mac, xid, [], bootp_only=True), xid, lambda p: message_type(p) is None)
    if reply is None:
        print("noreply", flush=True)
    else:
        print("reply", reply[BOOTP].yiaddr, reply[BOOTP].siaddr, flush=True)


def main(argv):
    command, iface = argv[1], argv[2]
    if command == "dora":
        dora(iface, argv[3:])
    elif command == "discover":
        discover(iface, argv[3], int(argv[4]))
    elif command == "decline":
        decline(iface, argv[3], argv[4], argv[5])
    elif command == "bootp":
        bootp(iface, argv[3])
    else:
        print("unknown command", command, flush=True)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
