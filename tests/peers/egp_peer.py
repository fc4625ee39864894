# An EGP neighbour (IP protocol 8) on a raw socket, for the booted EGP test.
#   egp_peer.py OWN ROUTER AS SECONDS
# It confirms the router's acquisition requests, answers its hellos and
# answers its polls with an update of one gateway block (itself) listing
# 198.18.20.0 and 198.18.21.0 at distance 2. Once the router has polled it
# (the router sees it up), it polls the router and prints the networks of
# the router's update. Every message it sees or sends is printed, one line
# each. It stops by itself after SECONDS.
import socket
import struct
import sys
import time

own, router, my_as, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
shared = socket.inet_aton('198.18.2.0')
NETWORKS = [bytes([198, 18, 20]), bytes([198, 18, 21])]


def checksum(data):
    if len(data) % 2:
        data += b'\0'
    total = sum(struct.unpack('!%dH' % (len(data) // 2), data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


def message(kind, code, sequence, rest=b''):
    body = struct.pack('!BBBBHHH', 2, kind, code, 1, 0, my_as, sequence) + rest
    return body[:4] + struct.pack('!H', checksum(body)) + body[6:]


def say(*words):
    print(*words, flush=True)


def update_networks(data):
    # data: the router's update; prints every network with its distance.
    interior, exterior = data[10], data[11]
    source = data[12:16]
    host_bytes = 1 if source[0] >= 192 else 2 if source[0] >= 128 else 3
    at = 16
    for _ in range(interior + exterior):
        gateway = data[at:at + host_bytes]
        at += host_bytes
        distances = data[at]
        at += 1
        for _ in range(distances):
            distance, count = data[at], data[at + 1]
            at += 2
            for _ in range(count):
                first = data[at]
                size = 3 if first >= 192 else 2 if first >= 128 else 1
                network = data[at:at + size] + b'\0' * (4 - size)
                at += size
                say('update-network', socket.inet_ntoa(network), 'distance', distance,
                    'gateway', '.'.join(str(b) for b in gateway))


sock = socket.socket(socket.AF_INET, socket.SOCK_RAW, 8)
sock.bind((own, 0))
sock.settimeout(0.5)
say('ready')
end = time.time() + seconds
my_sequence = 500
polled = False
while time.time() < end:
    try:
        packet, peer = sock.recvfrom(4096)
    except socket.timeout:
        continue
    if peer[0] != router:
        continue
    header = (packet[0] & 0x0F) * 4
    data = packet[header:]
    if len(data) < 10 or checksum(data) != 0:
        say('bad-message', len(data))
        continue
    version, kind, code, status, _, their_as, sequence = struct.unpack('!BBBBHHH', data[:10])
    if kind == 3 and code == 0:
        hello, poll = struct.unpack('!HH', data[10:14])
        say('request', 'length', len(data), 'version', version, 'as', their_as, 'hello', hello, 'poll', poll,
            'sequence', sequence)
        sock.sendto(message(3, 1, sequence, struct.pack('!HH', 30, 120)), (router, 0))
    elif kind == 5 and code == 0:
        say('hello', 'sequence', sequence)
        sock.sendto(message(5, 1, sequence), (router, 0))
    elif kind == 2:
        say('poll', 'sequence', sequence, 'network', socket.inet_ntoa(data[12:16]))
        blocks = bytes([10, 1, 2, len(NETWORKS)]) + b''.join(NETWORKS)
        sock.sendto(message(1, 0, sequence, bytes([1, 0]) + shared + blocks), (router, 0))
        if not polled:
            polled = True
            sock.sendto(message(2, 0, my_sequence, b'\0\0' + shared), (router, 0))
            say('polled-router', 'sequence', my_sequence)
    elif kind == 1:
        say('update', 'sequence', sequence, 'length', len(data), 'gateways', data[10])
        update_networks(data)
    else:
        say('message', 'type', kind, 'code', code, 'sequence', sequence)
say('done')
