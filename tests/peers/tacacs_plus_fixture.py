#!/usr/bin/python3
# A TACACS+ server (RFC 8907) on TCP for the booted tests. It takes the
# ASCII login (START, GETPASS "Password: ", CONTINUE with the password,
# PASS or FAIL by its user table), the ENABLE of a logged-in user (START
# with service ENABLE, checked against the user's enable password), PAP in
# the START's data, and authorisation REQUESTs, which it answers PASS_ADD
# with "priv-lvl=" (and "idletime=", "timeout=" when the user has them) or
# FAIL for a name it does not know. Bodies are obfuscated with the MD5
# pseudo-pad of the key; an unobfuscated body is refused. Any number of
# connections, each carrying any number of sessions at once; a connection
# stays open until the client closes it, or until a body cannot be read
# (a client with another key), when the server closes it.
#
# It prints a line for each thing it sees (to the file of --log when
# given, where standard output then gets only the ready line), after
# "ready PORT" once it listens, so that a test can assert what reached it:
#   connect PEER / close PEER             (PEER is address:port)
#   start PEER session=%08x version=%02x seq=N flags=N action=N priv=N type=N service=N user=U port=P rem_addr=R
#   continue PEER session=%08x seq=N flags=N abort=N user_msg=TEXT
#   author PEER session=%08x seq=N priv=N method=N type=N service=N user=U port=P rem_addr=R args=A,B
#   reply PEER session=%08x seq=N status=NAME / response PEER session=%08x seq=N status=NAME args=A,B
#   error PEER TEXT                       (a packet or exchange that breaks the protocol)
# Values are printed with backslash escapes, so an empty field shows as
# "port=" and no value holds a space.
#
# --silent reads and logs every packet and answers none; --silent-continue
# answers START but no CONTINUE (a server that stops after its prompt).
# It ends by itself after --seconds.
#
# usage: tacacs_plus_fixture.py ADDRESS KEY [--port N] [--seconds N] [--log FILE]
#            [--user NAME:PASSWORD:PRIV[:ENABLEPASSWORD:ENABLEPRIV[:IDLEMIN:TIMEOUTMIN]]] ...
#            [--silent | --silent-continue]
# (--port 0 takes a free port; "ready" says which.)
import hashlib
import selectors
import socket
import struct
import sys
import time

HEADER = struct.Struct("!BBBBII")  # version, type, seq_no, flags, session_id, length
VERSION_DEFAULT = 0xC0
VERSION_ONE = 0xC1
AUTHEN, AUTHOR = 1, 2  # packet types served (accounting is not)
FLAG_UNENCRYPTED, FLAG_SINGLE_CONNECT = 0x01, 0x04
ACTION_LOGIN = 1
TYPE_ASCII, TYPE_PAP = 1, 2
SERVICE_ENABLE = 2
PASS, FAIL, GETUSER, GETPASS, ERROR = 1, 2, 4, 5, 7
REPLY_NOECHO = 0x01
CONTINUE_ABORT = 0x01
AUTHOR_PASS_ADD, AUTHOR_FAIL = 0x01, 0x10
STATUS_NAMES = {PASS: "PASS", FAIL: "FAIL", GETUSER: "GETUSER", GETPASS: "GETPASS", ERROR: "ERROR"}
AUTHOR_NAMES = {AUTHOR_PASS_ADD: "PASS_ADD", AUTHOR_FAIL: "FAIL"}
BODY_LIMIT = 65536


LOG = [None]  # the file every line also goes to, with --log


def say(line):
    if LOG[0] is not None:
        LOG[0].write(line + "\n")
        LOG[0].flush()
    else:
        print(line, flush=True)


def text(raw):
    # A field as one word of the log: printable ASCII kept, the rest escaped.
    out = ""
    for byte in raw:
        char = chr(byte)
        out += char if 0x21 <= byte < 0x7F and char != "\\" else "\\x%02x" % byte
    return out


def pad(session_id, key, version, seq_no, length):
    # The pseudo-pad: MD5 over session_id, key, version and seq_no, each
    # further block over the same followed by the block before it.
    head = struct.pack("!I", session_id) + key + bytes([version, seq_no])
    blocks = b""
    block = b""
    while len(blocks) < length:
        block = hashlib.md5(head + block).digest()
        blocks += block
    return blocks[:length]


def crypt(body, session_id, key, version, seq_no):
    if not key:
        return body
    return bytes(a ^ b for a, b in zip(body, pad(session_id, key, version, seq_no, len(body))))


class userT:
    def __init__(self, spec):
        fields = spec.split(":")
        self.name = fields[0]
        self.password = fields[1]
        self.priv = int(fields[2])
        self.enablePassword = fields[3] if len(fields) > 3 else ""
        self.enablePriv = int(fields[4]) if len(fields) > 4 else self.priv
        self.idle = fields[5] if len(fields) > 5 else ""
        self.timeout = fields[6] if len(fields) > 6 else ""


class serverT:
    def __init__(self, key, users, silent, silentContinue):
        self.key = key
        self.users = {u.name: u for u in users}
        self.silent = silent
        self.silentContinue = silentContinue
        # The name's last passed authentication was an ENABLE, by (name, port).
        self.enabled = {}


class connectionT:
    def __init__(self, sock, peer):
        self.sock = sock
        self.peer = "%s:%u" % peer
        self.data = b""
        self.sessions = {}  # session_id -> [next seq_no expected, user, service]
        self.single = False
        self.flags = 0  # of the packet being handled
        self.broken = False  # a body it could not read: the connection is closed


def send(server, conn, kind, seq_no, session_id, version, body):
    flags = FLAG_SINGLE_CONNECT if conn.single and seq_no == 2 else 0
    sealed = crypt(body, session_id, server.key, version, seq_no)
    conn.sock.sendall(HEADER.pack(version, kind, seq_no, flags, session_id, len(body)) + sealed)


def reply(server, conn, seq_no, session_id, version, status, message=b"", flags=0):
    say("reply %s session=%08x seq=%u status=%s" % (conn.peer, session_id, seq_no, STATUS_NAMES[status]))
    body = struct.pack("!BBHH", status, flags, len(message), 0) + message
    send(server, conn, AUTHEN, seq_no, session_id, version, body)


def strings(body, at, lengths):
    out = []
    for length in lengths:
        if at + length > len(body):
            return None
        out.append(body[at:at + length])
        at += length
    return out


def checkPassword(server, name, port, service, given):
    user = server.users.get(name)
    if user is None:
        return False
    if service == SERVICE_ENABLE:
        right = user.enablePassword != "" and given == user.enablePassword.encode()
    else:
        right = given == user.password.encode()
    if right:
        server.enabled[(name, port)] = service == SERVICE_ENABLE
    return right


def authenStart(server, conn, seq_no, session_id, version, body):
    if len(body) < 8:
        say("error %s START body of %u bytes" % (conn.peer, len(body)))
        return
    action, priv, kind, service, userLen, portLen, remLen, dataLen = body[:8]
    fields = strings(body, 8, [userLen, portLen, remLen, dataLen])
    if fields is None:
        say("error %s START lengths beyond its body (wrong key?)" % conn.peer)
        conn.broken = True
        return
    user, port, rem, data = fields
    say("start %s session=%08x version=%02x seq=%u flags=%u action=%u priv=%u type=%u service=%u user=%s port=%s rem_addr=%s"
        % (conn.peer, session_id, version, seq_no, conn.flags, action, priv, kind, service, text(user), text(port),
           text(rem)))
    if server.silent:
        return
    name = user.decode(errors="replace")
    if kind == TYPE_PAP:
        passed = checkPassword(server, name, port, service, data)
        reply(server, conn, seq_no + 1, session_id, version, PASS if passed else FAIL)
        return
    if action != ACTION_LOGIN or kind != TYPE_ASCII:
        reply(server, conn, seq_no + 1, session_id, version, ERROR, b"unsupported")
        return
    conn.sessions[session_id] = [seq_no + 2, name, service, port]
    if not name:
        reply(server, conn, seq_no + 1, session_id, version, GETUSER, b"Username: ")
    else:
        reply(server, conn, seq_no + 1, session_id, version, GETPASS, b"Password: ", REPLY_NOECHO)


def authenContinue(server, conn, seq_no, session_id, version, body):
    state = conn.sessions.get(session_id)
    if len(body) < 5:
        say("error %s CONTINUE body of %u bytes" % (conn.peer, len(body)))
        return
    msgLen, dataLen, flags = struct.unpack_from("!HHB", body)
    fields = strings(body, 5, [msgLen, dataLen])
    if fields is None:
        say("error %s CONTINUE lengths beyond its body (wrong key?)" % conn.peer)
        conn.broken = True
        return
    message = fields[0]
    say("continue %s session=%08x seq=%u flags=%u abort=%u user_msg=%s"
        % (conn.peer, session_id, seq_no, conn.flags, flags & CONTINUE_ABORT, text(message)))
    if state is None:
        say("error %s CONTINUE of session %08x, which no START began" % (conn.peer, session_id))
        return
    if seq_no != state[0]:
        say("error %s CONTINUE seq %u where %u was due" % (conn.peer, seq_no, state[0]))
        del conn.sessions[session_id]
        return
    if server.silent or server.silentContinue:
        return
    if flags & CONTINUE_ABORT:
        del conn.sessions[session_id]
        return
    state[0] = seq_no + 2
    if not state[1]:
        state[1] = message.decode(errors="replace")
        reply(server, conn, seq_no + 1, session_id, version, GETPASS, b"Password: ", REPLY_NOECHO)
        return
    del conn.sessions[session_id]
    passed = checkPassword(server, state[1], state[3], state[2], message)
    reply(server, conn, seq_no + 1, session_id, version, PASS if passed else FAIL)


def author(server, conn, seq_no, session_id, version, body):
    if len(body) < 8:
        say("error %s REQUEST body of %u bytes" % (conn.peer, len(body)))
        return
    method, priv, kind, service, userLen, portLen, remLen, count = body[:8]
    lengths = list(body[8:8 + count])
    fields = strings(body, 8 + count, [userLen, portLen, remLen] + lengths) if len(lengths) == count else None
    if fields is None:
        say("error %s REQUEST lengths beyond its body (wrong key?)" % conn.peer)
        conn.broken = True
        return
    user, port, rem = fields[:3]
    args = fields[3:]
    say("author %s session=%08x seq=%u priv=%u method=%u type=%u service=%u user=%s port=%s rem_addr=%s args=%s"
        % (conn.peer, session_id, seq_no, priv, method, kind, service, text(user), text(port), text(rem),
           ",".join(text(a) for a in args)))
    if seq_no != 1:
        say("error %s REQUEST seq %u, not 1" % (conn.peer, seq_no))
    if server.silent:
        return
    known = server.users.get(user.decode(errors="replace"))
    if known is None:
        status, answer = AUTHOR_FAIL, []
    else:
        level = known.enablePriv if server.enabled.get((known.name, port)) else known.priv
        answer = ["priv-lvl=%u" % level]
        if known.idle:
            answer.append("idletime=" + known.idle)
        if known.timeout:
            answer.append("timeout=" + known.timeout)
        status = AUTHOR_PASS_ADD
    encoded = [a.encode() for a in answer]
    say("response %s session=%08x seq=%u status=%s args=%s" % (conn.peer, session_id, seq_no + 1,
                                                              AUTHOR_NAMES[status], ",".join(answer)))
    body = struct.pack("!BBHH", status, len(encoded), 0, 0) + bytes(len(a) for a in encoded) + b"".join(encoded)
    send(server, conn, AUTHOR, seq_no + 1, session_id, version, body)


def packet(server, conn, head, sealed):
    version, kind, seq_no, flags, session_id, length = head
    if version not in (VERSION_DEFAULT, VERSION_ONE):
        say("error %s version 0x%02x" % (conn.peer, version))
        return
    if flags & FLAG_UNENCRYPTED:
        say("error %s unobfuscated body refused" % conn.peer)
        return
    if seq_no % 2 != 1:
        say("error %s even seq %u from a client" % (conn.peer, seq_no))
        return
    if seq_no == 1 and flags & FLAG_SINGLE_CONNECT:
        conn.single = True
    conn.flags = flags
    body = crypt(sealed, session_id, server.key, version, seq_no)
    if kind == AUTHEN and seq_no == 1:
        if session_id in conn.sessions:
            say("error %s START reuses session %08x" % (conn.peer, session_id))
        authenStart(server, conn, seq_no, session_id, version, body)
    elif kind == AUTHEN:
        authenContinue(server, conn, seq_no, session_id, version, body)
    elif kind == AUTHOR:
        author(server, conn, seq_no, session_id, version, body)
    else:
        say("error %s packet type %u not served" % (conn.peer, kind))


def receive(server, conn):
    # The stream is cut into packets by the header's length field, however
    # TCP delivered it.
    while len(conn.data) >= HEADER.size:
        head = HEADER.unpack_from(conn.data)
        length = head[5]
        if length > BODY_LIMIT:
            say("error %s body length %u" % (conn.peer, length))
            return False
        if len(conn.data) < HEADER.size + length:
            return True
        sealed = conn.data[HEADER.size:HEADER.size + length]
        conn.data = conn.data[HEADER.size + length:]
        packet(server, conn, head, sealed)
        if conn.broken:
            return False
    return True


def main():
    address, key = sys.argv[1:3]
    options = sys.argv[3:]
    port = 49
    seconds = 300
    users = []
    for at, option in enumerate(options):
        if option == "--port":
            port = int(options[at + 1])
        elif option == "--seconds":
            seconds = int(options[at + 1])
        elif option == "--log":
            LOG[0] = open(options[at + 1], "a")
        elif option == "--user":
            users.append(userT(options[at + 1]))
    server = serverT(key.encode(), users, "--silent" in options, "--silent-continue" in options)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((address, port))
    listener.listen(16)
    listener.setblocking(False)
    watch = selectors.DefaultSelector()
    watch.register(listener, selectors.EVENT_READ, None)
    say("ready %u" % listener.getsockname()[1])
    if LOG[0] is not None:
        print("ready %u" % listener.getsockname()[1], flush=True)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for found, _ in watch.select(0.2):
            if found.data is None:
                sock, peer = listener.accept()
                sock.setblocking(True)
                conn = connectionT(sock, peer)
                say("connect %s" % conn.peer)
                watch.register(sock, selectors.EVENT_READ, conn)
                continue
            conn = found.data
            try:
                data = conn.sock.recv(4096)
            except OSError:
                data = b""
            conn.data += data
            if not data or not receive(server, conn):
                say("close %s" % conn.peer)
                watch.unregister(conn.sock)
                conn.sock.close()


if __name__ == "__main__":
    main()
