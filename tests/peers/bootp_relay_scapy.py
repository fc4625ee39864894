"""BOOTP and DHCP messages crafted on a host beside a relay, and a listener
that prints what it sees of them, for the BOOTP relay's peers tests.

  listen IFACE SECONDS COUNT XID OP
      prints "listening" once the capture is open, then a "msg" line for each
      BOOTP message with that xid and op (0: any), until COUNT were seen or
      SECONDS passed; each line holds key=value fields: op, ethsrc, ethdst,
      src and dst (address:port), len (the BOOTP message's bytes, from the
      UDP length), hops, giaddr, yiaddr, flags, xid, o82 (option 82's data
      in hexadecimal, "-" when none) and closes (1 when option 82 is followed
      by the end option and that is the message's last byte)
  request IFACE CHADDR XID SIZE GIADDR OPTION82
      a DISCOVER for CHADDR, broadcast from 0.0.0.0:68, SIZE bytes of BOOTP
      message (padded behind the end option); OPTION82 is the option's data
      in hexadecimal, placed last before the end option, "-" for none:
      "sent SIZE"
  reply IFACE ETHDST SOURCE GIADDR CHADDR YIADDR XID OPTION82
      an OFFER to CHADDR of YIADDR with the broadcast flag set, from
      SOURCE:67 to GIADDR:67 in a frame to ETHDST, padded to 300 bytes:
      "sent"
  arp IFACE ADDRESS SOURCE
      the hardware address that answers an ARP request for ADDRESS asked as
      SOURCE: "mac MAC" or "noarp"
"""
import sys
import threading

from scapy.all import ARP, AsyncSniffer, BOOTP, Ether, IP, UDP, conf, get_if_hwaddr, sendp, srp1
from scapy.utils import mac2str

conf.verb = 0
BROADCAST_FLAG = 0x8000
COOKIE = b"\x63\x82\x53\x63"
FIXED = 236  # the BOOTP header before the magic cookie
END = 255
PAD = 0


def option82_of(message):
    """(offset, data) of the first option 82 of a BOOTP message, or None."""
    at = FIXED + len(COOKIE)
    while at < len(message):
        code = message[at]
        if code == PAD:
            at += 1
            continue
        if code == END or at + 1 >= len(message):
            return None
        length = message[at + 1]
        if code == 82:
            return at, message[at + 2:at + 2 + length]
        at += 2 + length
    return None


def describe(packet):
    udp = packet[UDP]
    message = bytes(udp.payload)[:max(0, udp.len - 8)]
    bootp = packet[BOOTP]
    found = option82_of(message)
    closes = 0
    o82 = "-"
    if found is not None:
        at, data = found
        o82 = data.hex()
        closes = int(at + 2 + len(data) == len(message) - 1 and message[-1] == END)
    return ("msg op=%d ethsrc=%s ethdst=%s src=%s:%d dst=%s:%d len=%d hops=%d giaddr=%s yiaddr=%s flags=%d "
            "xid=%d o82=%s closes=%d" % (bootp.op, packet[Ether].src, packet[Ether].dst, packet[IP].src, udp.sport,
                                         packet[IP].dst, udp.dport, udp.len - 8, bootp.hops, bootp.giaddr,
                                         bootp.yiaddr, bootp.flags, bootp.xid, o82, closes))


def listen(iface, seconds, count, xid, op):
    done = threading.Event()
    seen = [0]

    def wanted(packet):
        return (BOOTP in packet and UDP in packet and (xid == 0 or packet[BOOTP].xid == xid) and
                (op == 0 or packet[BOOTP].op == op))

    def take(packet):
        if seen[0] >= count:
            return
        seen[0] += 1
        print(describe(packet), flush=True)
        if seen[0] >= count:
            done.set()

    sniffer = AsyncSniffer(iface=iface, filter="udp and (port 67 or port 68)", lfilter=wanted, prn=take, store=False,
                           started_callback=lambda: print("listening", flush=True))
    sniffer.start()
    done.wait(seconds)
    sniffer.stop()


def options_bytes(options, option82):
    body = b"".join(bytes([code, len(value)]) + value for code, value in options)
    if option82 != "-":
        data = bytes.fromhex(option82)
        body += bytes([82, len(data)]) + data
    return body + bytes([END])


def request(iface, chaddr, xid, size, giaddr, option82):
    header = BOOTP(op=1, htype=1, hlen=6, xid=xid, flags=BROADCAST_FLAG, giaddr=giaddr, chaddr=mac2str(chaddr))
    message = bytes(header) + COOKIE + options_bytes([(53, b"\x01")], option82)
    message += b"\x00" * max(0, size - len(message))
    sendp(Ether(src=get_if_hwaddr(iface), dst="ff:ff:ff:ff:ff:ff") / IP(src="0.0.0.0", dst="255.255.255.255") /
          UDP(sport=68, dport=67) / message, iface=iface)
    print("sent", len(message), flush=True)


def reply(iface, ethdst, source, giaddr, chaddr, yiaddr, xid, option82):
    header = BOOTP(op=2, htype=1, hlen=6, xid=xid, flags=BROADCAST_FLAG, yiaddr=yiaddr, siaddr=source,
                   giaddr=giaddr, chaddr=mac2str(chaddr))
    options = [(53, b"\x02"), (54, bytes(int(x) for x in source.split("."))), (51, (3600).to_bytes(4, "big")),
               (1, b"\xff\xff\xff\x00")]
    message = bytes(header) + COOKIE + options_bytes(options, option82)
    message += b"\x00" * max(0, 300 - len(message))
    sendp(Ether(src=get_if_hwaddr(iface), dst=ethdst) / IP(src=source, dst=giaddr) / UDP(sport=67, dport=67) /
          message, iface=iface)
    print("sent", flush=True)


def arp(iface, address, source):
    mine = get_if_hwaddr(iface)
    answer = srp1(Ether(src=mine, dst="ff:ff:ff:ff:ff:ff") / ARP(op=1, hwsrc=mine, psrc=source, pdst=address),
                  iface=iface, timeout=2, retry=2)
    if answer is None or ARP not in answer:
        print("noarp", flush=True)
    else:
        print("mac", answer[ARP].hwsrc, flush=True)


def main(argv):
    command, iface = argv[1], argv[2]
    if command == "listen":
        listen(iface, float(argv[3]), int(argv[4]), int(argv[5]), int(argv[6]))
    elif command == "request":
        request(iface, argv[3], int(argv[4]), int(argv[5]), argv[6], argv[7])
    elif command == "reply":
        reply(iface, argv[3], argv[4], argv[5], argv[6], argv[7], int(argv[8]), argv[9])
    elif command == "arp":
        arp(iface, argv[3], argv[4])
    else:
        print("unknown command", command, flush=True)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
