#!/usr/bin/python3
"""Drives a headless Chromium that the test started, over its DevTools protocol.

    gui_devtools.py PROFILE URL [--auth USER:PASSWORD] [--run JS | --submit JS | --file SELECTOR=PATH]...
                    [--eval JS]... [--screenshot FILE] [--limit S]

PROFILE is the browser's --user-data-dir: Chromium started with
--remote-debugging-port=0 writes the port it chose into its
DevToolsActivePort file there. The driver takes the browser's page, sets
the Authorization header for every request of the page, navigates to URL,
waits for the load to end, takes the steps in their order (--run evaluates
JS in the page; --submit evaluates JS that sends a form or follows a link
and waits for the next document and its load; --file gives the file input
that SELECTOR finds the file PATH), evaluates each expression in the page
it then shows (its value as a string) and saves a PNG of the page. It
prints

    status N          the HTTP status of the last document (0 when none came)
    type MIME         its content type
    error TEXT        (only when the navigation failed)
    value LENGTH      once an expression, then LENGTH bytes of its UTF-8 value and a newline

and exits 0, or 2 with the reason on standard error when the browser could
not be driven. Every wait is bounded by --limit.
"""

import argparse
import base64
import json
import os
import sys
import time
import urllib.request

import websocket


class DriverError(Exception):
    pass


def devtools_port(profile, deadline):
    path = os.path.join(profile, "DevToolsActivePort")
    while time.monotonic() < deadline:
        try:
            with open(path, encoding="ascii") as active:
                first = active.readline().strip()
            if first.isdigit():
                return int(first)
        except OSError:
            pass
        time.sleep(0.05)
    raise DriverError("no DevToolsActivePort in " + profile)


def page_socket(port, deadline):
    # The browser opens one blank page at its start; the driver uses it.
    while time.monotonic() < deadline:
        try:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=5) as answer:
                targets = json.load(answer)
            for target in targets:
                if target.get("type") == "page" and "webSocketDebuggerUrl" in target:
                    return target["webSocketDebuggerUrl"]
        except OSError:
            pass
        time.sleep(0.1)
    raise DriverError("the browser shows no page target")


class Session:
    def __init__(self, url, deadline):
        self.deadline = deadline
        self.socket = websocket.create_connection(url, timeout=self.left(), suppress_origin=True)
        self.next_id = 0
        self.events = []

    def left(self):
        left = self.deadline - time.monotonic()
        if left <= 0:
            raise DriverError("out of time")
        return left

    def receive(self):
        self.socket.settimeout(self.left())
        try:
            return json.loads(self.socket.recv())
        except websocket.WebSocketTimeoutException as timeout:
            raise DriverError("out of time") from timeout

    def call(self, method, **params):
        self.next_id += 1
        sent = self.next_id
        self.socket.send(json.dumps({"id": sent, "method": method, "params": params}))
        while True:
            message = self.receive()
            if message.get("id") == sent:
                if "error" in message:
                    raise DriverError("%s: %s" % (method, message["error"].get("message")))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def event(self, method, accept=lambda params: True):
        while True:
            for at, message in enumerate(self.events):
                if message["method"] == method and accept(message.get("params", {})):
                    del self.events[at]
                    return message.get("params", {})
            message = self.receive()
            if "method" in message:
                self.events.append(message)


def document_loaded(session, loader):
    """The status and type of the document of the loader (None: the next
    document), once its load has ended."""
    response = session.event(
        "Network.responseReceived",
        lambda params: params.get("type") == "Document" and loader in (None, params.get("loaderId")))
    session.event("Page.loadEventFired")
    return response["response"]["status"], response["response"].get("mimeType", "")


def file_set(session, value):
    selector, _, path = value.rpartition("=")
    root = session.call("DOM.getDocument")["root"]["nodeId"]
    node = session.call("DOM.querySelector", nodeId=root, selector=selector).get("nodeId", 0)
    if node == 0:
        raise DriverError("no element " + selector)
    session.call("DOM.setFileInputFiles", nodeId=node, files=[os.path.abspath(path)])


class Step(argparse.Action):
    """Keeps --run, --submit and --file in the order they were given."""

    def __call__(self, parser, namespace, value, option=None):
        namespace.steps.append((option.lstrip("-"), value))


def drive(arguments):
    deadline = time.monotonic() + arguments.limit
    port = devtools_port(arguments.profile, deadline)
    session = Session(page_socket(port, deadline), deadline)
    session.call("Network.enable")
    session.call("Page.enable")
    session.call("Network.setCacheDisabled", cacheDisabled=True)
    if arguments.auth:
        token = base64.b64encode(arguments.auth.encode()).decode()
        session.call("Network.setExtraHTTPHeaders", headers={"Authorization": "Basic " + token})
    navigated = session.call("Page.navigate", url=arguments.url)
    report = []
    status, mime = 0, ""
    if "errorText" in navigated:
        report.append("error " + navigated["errorText"])
    else:
        status, mime = document_loaded(session, navigated.get("loaderId"))
        for kind, value in arguments.steps:
            if kind == "file":
                file_set(session, value)
                continue
            evaluated = session.call("Runtime.evaluate", expression=value, returnByValue=True)
            if "exceptionDetails" in evaluated:
                raise DriverError("%s: %s" % (value, evaluated["exceptionDetails"].get("text", "")))
            if kind == "submit":
                status, mime = document_loaded(session, None)
    out = sys.stdout.buffer
    out.write(("status %d\ntype %s\n" % (status, mime)).encode())
    for line in report:
        out.write((line + "\n").encode())
    for expression in arguments.eval:
        result = session.call("Runtime.evaluate", expression="String(" + expression + ")", returnByValue=True)
        if "exceptionDetails" in result:
            value = "(exception) " + result["exceptionDetails"].get("text", "")
        else:
            value = result["result"].get("value", "")
        data = value.encode()
        out.write(("value %d\n" % len(data)).encode() + data + b"\n")
    if arguments.screenshot:
        shot = session.call("Page.captureScreenshot", format="png")
        with open(arguments.screenshot, "wb") as picture:
            picture.write(base64.b64decode(shot["data"]))
    out.flush()
    session.socket.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("profile")
    parser.add_argument("url")
    parser.add_argument("--auth", default="")
    parser.add_argument("--eval", action="append", default=[])
    parser.set_defaults(steps=[])
    for option in ("--run", "--submit", "--file"):
        parser.add_argument(option, action=Step, dest="steps_" + option[2:])
    parser.add_argument("--screenshot", default="")
    parser.add_argument("--limit", type=float, default=60)
    arguments = parser.parse_args()
    try:
        drive(arguments)
    except (DriverError, OSError, websocket.WebSocketException, KeyError, ValueError) as failure:
        sys.stderr.write("gui_devtools: %s\n" % failure)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
