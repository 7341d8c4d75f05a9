#!/usr/bin/env python3
"""A loopback HTTP/1.1 server for tests, run as a child of the test and driven over its pipes.

The server binds 127.0.0.1 on a free port and prints one JSON line to standard output:
    {"ready": true, "port": 40123}
It then reads one JSON command per line from standard input and answers each with one JSON
line on standard output ({"ok": true, ...} or {"ok": false, "error": "..."}).

Commands of the base server:
    {"command": "script", "answers": [answer, ...]}   appends scripted answers
    {"command": "log"}                                  -> {"ok": true, "requests": [request, ...]}
    {"command": "reset"}                                forgets answers, log and state
    {"command": "ping"}
    {"command": "stop"}                                 answers, then stops

An answer (every key optional):
    method      only requests with this method match
    path        only requests whose target starts with this text match
    times       how many requests it serves (default: every matching one)
    status      200; headers: [[name, value], ...]; body (text) or bodyBase64
    delayMs     wait before answering
    action      "answer" (default), "noAnswer" (read the request, then never answer),
                "close" (drop the connection without a byte),
                "partial" (announce the whole body, send half, drop the connection)
The first answer that matches a request serves it; without one, answer_unscripted decides
(404 in the base server).

A request in the log: requestLine, method, target, version, headers ([[name, value], ...] in
the order and spelling received), bodyBase64, continueSent (true when "100 Continue" went out
before the body), port.

Every answer carries Content-Length. The server stops by itself when its standard input
ends or its parent is gone, and after --idle-timeout seconds without requests or commands.

Extending: subclass LoopbackServer, override answer_unscripted (stateful services),
handle_command (call the base for the commands above) and reset_state, then call
main(YourServer). Answers returned from answer_unscripted are dicts of the form above.
"""

import argparse
import base64
import http.server
import json
import os
import sys
import threading
import time


class LoopbackHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def handle_expect_100(self):
        self.continue_sent = True
        return super().handle_expect_100()

    def _read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = bytearray()
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return bytes(data)
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _handle(self):
        self.server.touch()
        body = self._read_body()
        request = {
            "requestLine": self.requestline,
            "method": self.command,
            "target": self.path,
            "version": self.request_version,
            "headers": [[name, value] for name, value in self.headers.items()],
            "bodyBase64": base64.b64encode(body).decode("ascii"),
            "continueSent": getattr(self, "continue_sent", False),
            "port": self.server.server_address[1],
        }
        self.continue_sent = False
        self.server.record(request)
        answer = self.server.take_scripted(request)
        if answer is None:
            answer = self.server.answer_unscripted(request, body)
        self.server.send_answer(self, answer)

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = do_OPTIONS = _handle


class LoopbackServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, idle_timeout):
        super().__init__(("127.0.0.1", 0), LoopbackHandler)
        self.idle_timeout = idle_timeout
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.last_activity = time.monotonic()
        self.requests = []
        self.answers = []

    # -- state -------------------------------------------------------------------------
    def touch(self):
        self.last_activity = time.monotonic()

    def record(self, request):
        with self.lock:
            self.requests.append(request)

    def take_scripted(self, request):
        with self.lock:
            for answer in self.answers:
                if answer.get("times", 1) <= 0:
                    continue
                if "method" in answer and answer["method"] != request["method"]:
                    continue
                if "path" in answer and not request["target"].startswith(answer["path"]):
                    continue
                if "times" in answer:
                    answer["times"] -= 1
                return answer
        return None

    def reset_state(self):
        """Forgets what a subclass keeps; called by "reset" under the lock."""

    def answer_unscripted(self, request, body):
        return {"status": 404, "body": "no scripted answer"}

    # -- answers -----------------------------------------------------------------------
    def send_answer(self, handler, answer):
        if answer.get("delayMs"):
            if self.stopping.wait(answer["delayMs"] / 1000.0):
                handler.close_connection = True
                return
        action = answer.get("action", "answer")
        if action == "noAnswer":
            self.stopping.wait()
            handler.close_connection = True
            return
        if action == "close":
            handler.close_connection = True
            return
        if "bodyBase64" in answer:
            payload = base64.b64decode(answer["bodyBase64"])
        else:
            payload = answer.get("body", "").encode("utf-8")
        handler.send_response(int(answer.get("status", 200)))
        for name, value in answer.get("headers", []):
            handler.send_header(name, value)
        handler.send_header("Content-Length", str(len(payload)))
        handler.end_headers()
        if handler.command != "HEAD":
            handler.wfile.write(payload[: len(payload) // 2] if action == "partial" else payload)
        handler.wfile.flush()
        if action == "partial":
            handler.close_connection = True

    # -- commands ----------------------------------------------------------------------
    def handle_command(self, command):
        name = command.get("command")
        if name == "script":
            with self.lock:
                self.answers.extend(command.get("answers", []))
            return {"ok": True}
        if name == "log":
            with self.lock:
                return {"ok": True, "requests": list(self.requests)}
        if name == "reset":
            with self.lock:
                self.requests.clear()
                self.answers.clear()
                self.reset_state()
            return {"ok": True}
        if name in ("ping", "stop"):
            return {"ok": True}
        return {"ok": False, "error": "unknown command %r" % name}

    # -- lifetime ----------------------------------------------------------------------
    def watch(self, parent):
        while not self.stopping.wait(0.2):
            if os.getppid() != parent or time.monotonic() - self.last_activity > self.idle_timeout:
                self.stop()

    def stop(self):
        if not self.stopping.is_set():
            self.stopping.set()
            threading.Thread(target=self.shutdown, daemon=True).start()


def reply(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def main(server_class=LoopbackServer):
    parser = argparse.ArgumentParser()
    parser.add_argument("--idle-timeout", type=float, default=120.0)
    arguments = parser.parse_args()

    server = server_class(arguments.idle_timeout)
    serving = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
    serving.start()
    threading.Thread(target=server.watch, args=(os.getppid(),), daemon=True).start()

    def read_commands():
        for line in sys.stdin:
            if not line.strip():
                continue
            server.touch()
            try:
                command = json.loads(line)
                reply(server.handle_command(command))
            except Exception as problem:  # a broken command must not end the server
                reply({"ok": False, "error": str(problem)})
                continue
            if command.get("command") == "stop":
                break
        server.stop()

    threading.Thread(target=read_commands, daemon=True).start()
    reply({"ready": True, "port": server.server_address[1]})
    server.stopping.wait()
    serving.join(timeout=2.0)
    server.server_close()
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
