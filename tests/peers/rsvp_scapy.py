"""RSVP messages built and sent by a host beside a unit, and a tshark
capture that prints every RSVP message it decodes, for the RSVP peers tests.

  send IFACE WORD...
      builds one message and sends it COUNT times from the host's IP stack
      (raw socket; the kernel routes it and resolves the next hop): "sent N".
      The words are KEY=VALUE. These set the message and its datagram:
        type=path|resv|patherr|resverr|pathtear|resvtear|resvconf|NUMBER
        src=ADDRESS dst=ADDRESS (IP source and destination)
        ttl=N (IP TTL, 64) sendttl=N (the common header's Send_TTL, the TTL)
        ra=0|1 (IP Router Alert option, 1 for Path and PathTear, else 0)
        udp=PORT (inside UDP from 4660 to PORT, 1698 usually; none by default)
        checksum=0|1 (1: the common header's checksum right, 0: spoilt)
        count=N gap=SECONDS (bounded: N at most 100)
      and these append an object each, in the order given:
        session=ADDRESS/PROTOCOL/PORT[/FLAGS]
        hop=ADDRESS/LIH (RSVP_HOP)
        refresh=MILLISECONDS (TIME_VALUES)
        sender=ADDRESS/PORT (SENDER_TEMPLATE)
        tspec=r,b,p,m,M (Integrated Services SENDER_TSPEC)
        adspec=1 (a default general parameters fragment and a
                  Controlled-Load fragment)
        style=ff|wf|se
        flowspec=r,b,p,m,M (Controlled-Load FLOWSPEC) or flowspec=g,r,b,p,m,M,R,S
                 (Guaranteed)
        filter=ADDRESS/PORT (FILTER_SPEC)
        scope=ADDRESS[,ADDRESS...]
        error=NODE/FLAGS/CODE/VALUE (ERROR_SPEC)
        confirm=ADDRESS (RESV_CONFIRM)
        object=CLASS/CTYPE/HEX (any object, its body in hexadecimal)
  stream DESTINATION PORT SOURCEPORT RATE SECONDS SIZE
      UDP datagrams of SIZE bytes of payload from the host's own socket
      (bound to SOURCEPORT) to DESTINATION:PORT at RATE payload bytes per
      second for SECONDS (bounded: at most 30 s and 10,000,000 bytes per
      second), paced against the clock: "streamed N datagrams B bytes span
      S" (S seconds from the first datagram sent to the last)
  capture IFACE SECONDS COUNT [FILTER]
      tshark on the interface: "listening" once it captures, then one "msg"
      line for each packet of the capture filter (by default every RSVP
      datagram: IP protocol 46 and UDP 1698 and 1699, which tshark is told
      to decode as RSVP), until COUNT were seen or SECONDS passed. Each line
      holds KEY=VALUE words ("-" when the message has no such field; several
      values joined by commas):
        type (message type number), src, dst, ttl, ra (1 with a Router
        Alert option), udp (UDP source>destination port, "-" when raw),
        sendttl, len (RSVP length), session (address/protocol/port),
        sflags (SESSION flags), hop (address/LIH, LIH in hexadecimal),
        refresh, sender (address/port), tspec (r: token rate), flowspec (r
        of each FLOWSPEC), filter (address/port of each FILTER_SPEC),
        style (FF, WF, SE), error (node/flags/code/value), confirm, scope,
        adspec (1 when present), objects (classes in order), bad (1 when
        tshark called the message malformed or its checksum wrong)
  decode PCAP
      the "msg" lines of every RSVP packet in a capture file
"""
import socket
import struct
import subprocess
import sys
import time
from xml.etree import ElementTree


TYPES = {"path": 1, "resv": 2, "patherr": 3, "resverr": 4, "pathtear": 5, "resvtear": 6, "resvconf": 7}
STYLES = {"ff": 10, "wf": 17, "se": 18}
UDP_SOURCE = 4660
RSVP_PORTS = (1698, 1699)
MOST_SENT = 100


def addr(text):
    return socket.inet_aton(text)


def obj(cls, ctype, body):
    return struct.pack("!HBB", 4 + len(body), cls, ctype) + body


def session_obj(value):
    parts = value.split("/")
    flags = int(parts[3]) if len(parts) > 3 else 0
    return obj(1, 1, addr(parts[0]) + struct.pack("!BBH", int(parts[1]), flags, int(parts[2])))


def address_port(cls, value):
    address, port = value.split("/")
    return obj(cls, 1, addr(address) + struct.pack("!HH", 0, int(port)))


def token_bucket(values):
    r, b, p, m, big_m = (float(v) for v in values)
    return struct.pack("!BBHfffII", 127, 0, 5, r, b, p, int(m), int(big_m))


def tspec_obj(value):
    body = struct.pack("!BBHBBH", 0, 0, 7, 1, 0, 6) + token_bucket(value.split(","))
    return obj(12, 2, body)


def flowspec_obj(value):
    values = value.split(",")
    if values[0] == "g":
        rate, slack = float(values[6]), int(values[7])
        body = (struct.pack("!BBHBBH", 0, 0, 10, 2, 0, 9) + token_bucket(values[1:6]) +
                struct.pack("!BBHfI", 130, 0, 2, rate, slack))
        return obj(9, 2, body)
    return obj(9, 2, struct.pack("!BBHBBH", 0, 0, 7, 5, 0, 6) + token_bucket(values))


def adspec_obj():
    # Message header, then the default general parameters fragment
    # (service 1: hop count, path bandwidth, minimum latency, path MTU) and
    # an empty Controlled-Load fragment (service 5).
    general = struct.pack("!BBH", 1, 0, 8)
    general += struct.pack("!BBHI", 4, 0, 1, 0)            # IS hops
    general += struct.pack("!BBHf", 6, 0, 1, 1.25e7)       # path bandwidth
    general += struct.pack("!BBHI", 8, 0, 1, 0)            # minimum latency
    general += struct.pack("!BBHI", 10, 0, 1, 1500)        # path MTU
    controlled = struct.pack("!BBH", 5, 0, 0)
    body = general + controlled
    return obj(13, 2, struct.pack("!BBH", 0, 0, len(body) // 4) + body)


def object_of(key, value):
    if key == "session":
        return session_obj(value)
    if key == "hop":
        address, lih = value.split("/")
        return obj(3, 1, addr(address) + struct.pack("!I", int(lih, 0)))
    if key == "refresh":
        return obj(5, 1, struct.pack("!I", int(value)))
    if key == "sender":
        return address_port(11, value)
    if key == "filter":
        return address_port(10, value)
    if key == "tspec":
        return tspec_obj(value)
    if key == "adspec":
        return adspec_obj()
    if key == "style":
        return obj(8, 1, struct.pack("!I", STYLES[value.lower()]))
    if key == "flowspec":
        return flowspec_obj(value)
    if key == "scope":
        return obj(7, 1, b"".join(addr(a) for a in value.split(",")))
    if key == "error":
        node, flags, code, val = value.split("/")
        return obj(6, 1, addr(node) + struct.pack("!BBH", int(flags), int(code), int(val)))
    if key == "confirm":
        return obj(15, 1, addr(value))
    if key == "object":
        cls, ctype, body = value.split("/")
        return obj(int(cls), int(ctype), bytes.fromhex(body))
    return None


def build(words):
    # scapy takes seconds to load: only the commands that build messages
    # load it.
    from scapy.all import IP, UDP, Raw
    from scapy.contrib.rsvp import RSVP
    from scapy.layers.inet import IPOption_Router_Alert
    header = {"type": "path", "ttl": "64", "checksum": "1", "count": "1", "gap": "0.1"}
    objects = b""
    for word in words:
        key, _, value = word.partition("=")
        made = object_of(key, value)
        if made is not None:
            objects += made
        else:
            header[key] = value
    kind = TYPES.get(header["type"].lower())
    kind = kind if kind is not None else int(header["type"])
    ttl = int(header["ttl"])
    send_ttl = int(header.get("sendttl", ttl))
    message = bytes(RSVP(Version=1, Flags=0, Class=kind, TTL=send_ttl) / Raw(objects))
    if header["checksum"] == "0":
        message = message[:2] + bytes([message[2] ^ 0xff, message[3]]) + message[4:]
    alert = header.get("ra", "1" if kind in (1, 5) else "0") == "1"
    options = [IPOption_Router_Alert()] if alert else []
    datagram = IP(src=header["src"], dst=header["dst"], ttl=ttl, options=options)
    if "udp" in header:
        datagram = datagram / UDP(sport=UDP_SOURCE, dport=int(header["udp"])) / Raw(message)
    else:
        datagram.proto = 46
        datagram = datagram / Raw(message)
    return datagram, min(int(header["count"]), MOST_SENT), float(header["gap"])


def send_message(iface, words):
    from scapy.all import conf, send
    conf.verb = 0
    datagram, count, gap = build(words)
    for k in range(count):
        send(datagram, iface=iface)
        if k + 1 < count:
            time.sleep(gap)
    print("sent", count, flush=True)


STYLE_NAMES = {10: "FF", 17: "WF", 18: "SE"}
DEFAULT_FILTER = "ip proto 46 or udp port 1698 or udp port 1699"


def tshark_argv(source):
    argv = ["tshark", "-n", "-l"] + source
    for port in RSVP_PORTS:
        argv += ["-d", "udp.port==%d,rsvp" % port]
    return argv + ["-T", "pdml"]


def shown(field, name):
    """The show= value of the first descendant field called `name`."""
    for f in field.iter("field"):
        if f.get("name") == name:
            return f.get("show", "")
    return ""


def rate(field, name):
    """The single float of the first descendant field called `name`, read
    from its bytes (tshark shows only six digits), as an integer when it is
    one."""
    for f in field.iter("field"):
        if f.get("name") == name:
            value = f.get("value", "")
            if len(value) == 8:
                return number(repr(struct.unpack("!f", bytes.fromhex(value))[0]))
            return number(f.get("show", ""))
    return ""


def number(text):
    """A number tshark printed, as an integer when it is one."""
    try:
        value = float(text)
    except ValueError:
        return text
    return str(int(value)) if value == int(value) else text


def adspec_of(field):
    """type:value of each parameter of an ADSPEC, in order."""
    words = []
    kind = None
    for f in field.iter("field"):
        name = f.get("name")
        if name == "rsvp.adspec.type":
            kind = f.get("show")
        elif name in ("rsvp.adspec.uint", "rsvp.adspec.float") and kind is not None:
            words.append("%s:%s" % (kind, number(f.get("show"))))
            kind = None
    return ",".join(words) or "1"


def described(packet):
    """The "msg" line of one PDML packet, None when it holds no RSVP."""
    protos = {p.get("name"): p for p in packet.iter("proto")}
    rsvp = protos.get("rsvp")
    ip = protos.get("ip")
    if rsvp is None or ip is None:
        return None
    words = {"type": shown(rsvp, "rsvp.msg"), "src": shown(ip, "ip.src"), "dst": shown(ip, "ip.dst"),
             "ttl": shown(ip, "ip.ttl"), "ra": "1" if shown(ip, "ip.opt.ra") != "" else "0", "udp": "-",
             "sendttl": shown(rsvp, "rsvp.sending_ttl"), "len": shown(rsvp, "rsvp.message_length")}
    udp = protos.get("udp")
    if udp is not None:
        words["udp"] = "%s>%s" % (shown(udp, "udp.srcport"), shown(udp, "udp.dstport"))
    found = {"session": [], "sflags": [], "hop": [], "refresh": [], "sender": [], "tspec": [], "flowspec": [],
             "filter": [], "style": [], "error": [], "confirm": [], "scope": [], "adspec": [], "objects": []}
    bad = "incorrect" in " ".join(f.get("showname", "") for f in rsvp.iter("field")
                                  if f.get("name") == "rsvp.message_checksum")
    for field in rsvp.findall("field"):
        name = field.get("name")
        if name == "" or name is None:
            continue
        found["objects"].append(shown(field, "rsvp.object") or "?")
        if name == "rsvp.session":
            found["session"].append("%s/%s/%s" % (shown(field, "rsvp.session.ip"), shown(field, "rsvp.session.proto"),
                                                  shown(field, "rsvp.session.port")))
            found["sflags"].append(str(int(shown(field, "rsvp.session.flags") or "0", 0)))
        elif name == "rsvp.hop":
            found["hop"].append("%s/0x%x" % (shown(field, "rsvp.hop.neighbor_address_ipv4"),
                                             int(shown(field, "rsvp.hop.logical_interface") or "0", 0)))
        elif name == "rsvp.time":
            found["refresh"].append(shown(field, "rsvp.refresh_interval"))
        elif name in ("rsvp.sender", "rsvp.filter"):
            key = "sender" if name == "rsvp.sender" else "filter"
            found[key].append("%s/%s" % (shown(field, "rsvp.sender.ip"), shown(field, "rsvp.sender.port")))
        elif name == "rsvp.tspec":
            found["tspec"].append(rate(field, "rsvp.tspec.token_bucket_rate"))
        elif name == "rsvp.flowspec":
            found["flowspec"].append(rate(field, "rsvp.flowspec.token_bucket_rate"))
        elif name == "rsvp.style":
            style = int(shown(field, "rsvp.style.style") or "0", 0)
            found["style"].append(STYLE_NAMES.get(style, str(style)))
        elif name == "rsvp.error":
            found["error"].append("%s/%d/%s/%s" % (shown(field, "rsvp.error.error_node_ipv4"),
                                                   int(shown(field, "rsvp.error_flags") or "0", 0),
                                                   shown(field, "rsvp.error.error_code"),
                                                   shown(field, "rsvp.error_value")))
        elif name == "rsvp.confirm":
            found["confirm"].append(shown(field, "rsvp.confirm.receiver_address_ipv4"))
        elif name == "rsvp.scope":
            found["scope"] += [f.get("show") for f in field.iter("field")
                               if f.get("name") == "rsvp.scope.ipv4_address"]
        elif name == "rsvp.adspec":
            found["adspec"].append(adspec_of(field))
    bad = bad or "_ws.malformed" in protos or any(f.get("name", "").startswith("_ws.malformed")
                                                  for f in packet.iter("field"))
    for key, values in found.items():
        words[key] = ",".join(values) if values else "-"
    words["bad"] = "1" if bad else "0"
    return "msg " + " ".join("%s=%s" % (k, v if v != "" else "-") for k, v in words.items())


def packets(stream):
    """Each PDML <packet> of a stream of lines, parsed, as it ends."""
    lines = []
    for line in stream:
        if "<packet" in line:
            lines = []
        lines.append(line)
        if "</packet>" in line:
            try:
                yield ElementTree.fromstring("".join(lines))
            except ElementTree.ParseError:
                pass
            lines = []


def capture(iface, seconds, count, capture_filter):
    argv = tshark_argv(["-i", iface, "-f", capture_filter, "-c", str(count), "-a", "duration:%d" % seconds])
    process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, bufsize=1)
    for line in process.stderr:
        if "Capturing on" in line:
            print("listening", flush=True)
            break
        if "tshark:" in line:
            print("tshark failed:", line.strip(), flush=True)
            process.kill()
            return 1
    for packet in packets(process.stdout):
        said = described(packet)
        if said is not None:
            print(said, flush=True)
    process.wait()
    return 0


def decode(pcap):
    process = subprocess.Popen(tshark_argv(["-r", pcap]), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
    for packet in packets(process.stdout):
        said = described(packet)
        if said is not None:
            print(said, flush=True)
    return process.wait()


MOST_SECONDS = 30
MOST_RATE = 10000000


def stream(destination, port, source_port, rate, seconds, size):
    rate = min(rate, MOST_RATE)
    seconds = min(seconds, MOST_SECONDS)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("0.0.0.0", source_port))
    payload = bytes(size)
    total = int(rate * seconds) // size
    start = time.monotonic()
    first = last = start
    sent = 0
    while sent < total and time.monotonic() - start < seconds + 1:
        due = start + sent * size / rate
        now = time.monotonic()
        if due > now:
            time.sleep(due - now)
        sock.sendto(payload, (destination, port))
        last = time.monotonic()
        if sent == 0:
            first = last
        sent += 1
    print("streamed", sent, "datagrams", sent * size, "bytes span %.3f" % (last - first), flush=True)


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    command = argv[1]
    if command == "send":
        send_message(argv[2], argv[3:])
        return 0
    if command == "stream":
        stream(argv[2], int(argv[3]), int(argv[4]), float(argv[5]), float(argv[6]), int(argv[7]))
        return 0
    if command == "capture":
        return capture(argv[2], int(argv[3]), int(argv[4]), argv[5] if len(argv) > 5 else DEFAULT_FILTER)
    if command == "decode":
        return decode(argv[2])
    print("unknown command", command, flush=True)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
