#!/usr/bin/env python3
"""An agent writing to a project over kestrine-mcp's standard streams, as a coding client would.

Starts `kestrine-mcp PROJECT`, says initialize, notifications/initialized and tools/list, then
every --every seconds (or, with --every-max, a pause drawn between the two each time) for
--duration seconds calls append_to_document on --chapter with a
numbered paragraph ("Agent paragraph N <run tag>."); with --entity it also edits a field of that
entity, with --new-documents it also creates a document now and then. With --footnotes each step
instead adds a note with add_footnote (the server numbers it) and then appends a line that refers
to it ("Agent line N <tag>.[^id]"). Every call is logged ("<send time> <tool> <ms> ok|error
<text>"), and what the server acknowledged is written one a line to --acked, for a check of the
files on disk afterwards: the appends, or for notes "<line>\t<note text>" (the line empty when
the call that was to add it failed).

    agent.py --server BUILD/kestrine-mcp --project PATH --chapter "Scene 1" \\
             --every 0.5 --duration 60 --log agent.log --acked acked.txt
"""

import argparse
import json
import os
import random
import re
import select
import signal
import subprocess
import sys
import time


class Server:
    def __init__(self, binary, project, stderr):
        self.process = subprocess.Popen(
            [binary, project], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr)
        self.next_id = 1
        self.buffer = b""

    def send(self, message):
        self.process.stdin.write(json.dumps(message).encode() + b"\n")
        self.process.stdin.flush()

    def read_line(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no answer from the server")
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 1 << 20)
                if not chunk:
                    raise EOFError("the server closed its output")
                self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def request(self, method, params=None, timeout=120):
        number = self.next_id
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": number, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        while True:
            answer = self.read_line(timeout)
            if answer.get("id") == number:
                return answer
            # Notifications and log messages from the server are not answers.

    def call(self, tool, arguments, timeout=120):
        """Returns (ok, text): ok only when the server answered and the tool did not fail."""
        answer = self.request("tools/call", {"name": tool, "arguments": arguments}, timeout)
        if "error" in answer:
            return False, json.dumps(answer["error"])
        result = answer.get("result", {})
        text = " ".join(part.get("text", "") for part in result.get("content", [])
                        if part.get("type") == "text")
        return not result.get("isError", False), text

    def close(self, timeout=60):
        try:
            self.process.stdin.close()
        except OSError:
            pass
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return self.process.wait()


def handshake(server):
    server.request("initialize", {
        "protocolVersion": "2025-06-18",
        "capabilities": {},
        "clientInfo": {"name": "kestrine-display-agent", "version": "1"},
    })
    server.send({"jsonrpc": "2.0", "method": "notifications/initialized"})
    tools = server.request("tools/list")["result"]["tools"]
    return {tool["name"] for tool in tools}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--server", default=os.environ.get("KESTRINE_MCP"),
                        help="the kestrine-mcp binary (default: $KESTRINE_MCP)")
    parser.add_argument("--project", required=True, help="project folder or .kestrine file")
    parser.add_argument("--chapter", required=True, help="title of the document to append to")
    parser.add_argument("--every", type=float, default=0.5, help="seconds between calls")
    parser.add_argument("--every-max", type=float,
                        help="with it, each pause is drawn anew between --every and this")
    parser.add_argument("--duration", type=float, default=60, help="seconds to write for")
    parser.add_argument("--entity", help="also set a field of this entity now and then")
    parser.add_argument("--field", default="home", help="the entity field to set")
    parser.add_argument("--new-documents", action="store_true",
                        help="also create a document now and then")
    parser.add_argument("--footnotes", action="store_true",
                        help="add a note and a line referring to it at each step")
    parser.add_argument("--timeout", type=float, default=300,
                        help="seconds a call may take before the agent gives up and stops")
    parser.add_argument("--tag", default=str(os.getpid()), help="marks this run's paragraphs")
    parser.add_argument("--log", default="-", help="call log (default: standard output)")
    parser.add_argument("--acked", help="file for the acknowledged appends, one a line")
    parser.add_argument("--server-log", default=os.devnull, help="the server's standard error")
    args = parser.parse_args()
    if not args.server:
        parser.error("name the server with --server or KESTRINE_MCP")

    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    signal.signal(signal.SIGINT, lambda *_: stopping.append(True))

    log = sys.stdout if args.log == "-" else open(args.log, "a", buffering=1)
    with open(args.server_log, "ab") as server_errors:
        server = Server(args.server, args.project, server_errors)
        started = time.monotonic()
        tools = handshake(server)
        log.write(f"# handshake {1000 * (time.monotonic() - started):.1f} ms, "
                  f"{len(tools)} tools\n")
        wanted = {"append_to_document"}
        if args.footnotes:
            wanted.add("add_footnote")
        if args.entity:
            wanted.add("update_entity")
        if args.new_documents:
            wanted.add("create_document")
        if wanted - tools:
            sys.exit(f"agent.py: the server lacks {sorted(wanted - tools)}")

        acked = []
        latencies = []
        failures = 0
        step = 0
        end = time.monotonic() + args.duration
        next_call = time.monotonic()
        while time.monotonic() < end and not stopping:
            step += 1
            if args.footnotes:
                calls = [("add_footnote", {"title": args.chapter,
                                           "text": f"Agent note {step} {args.tag}"})]
            else:
                calls = [("append_to_document",
                          {"title": args.chapter,
                           "text": f"Agent paragraph {step} {args.tag}."})]
            if args.entity and step % 3 == 0:
                calls.append(("update_entity", {"entity": args.entity, "fields":
                                                {args.field: f"Agent value {step} {args.tag}"}}))
            if args.new_documents and step % 5 == 0:
                calls.append(("create_document",
                              {"title": f"Agent document {step} {args.tag}",
                               "body": f"Agent document body {step} {args.tag}."}))
            while calls:
                tool, arguments = calls.pop(0)
                sent = time.time()
                began = time.monotonic()
                try:
                    sent_arguments = {key: value for key, value in arguments.items()
                                      if key not in ("line", "note")}
                    ok, text = server.call(tool, sent_arguments, args.timeout)
                except (TimeoutError, EOFError, BrokenPipeError) as error:
                    ok, text = False, f"{type(error).__name__}: {error}"
                    stopping.append(True)
                ms = 1000 * (time.monotonic() - began)
                latencies.append(ms)
                # A refusal is kept whole: it says what went wrong.
                short = text.replace("\n", " ")
                if ok:
                    short = short[:120]
                log.write(f"{sent:.3f} {tool} {ms:.1f} {'ok' if ok else 'error'} {short}\n")
                if not ok:
                    failures += 1
                    if "note" in arguments:
                        # The note was acknowledged, the line that was to refer to it not.
                        acked.append(f"\t{arguments['note']}")
                elif tool == "add_footnote":
                    # The server names the id it gave: the line that follows refers to it.
                    found = re.search(r"\[\^([^\]]+)\]", text)
                    if found:
                        line = f"Agent line {step} {args.tag}."
                        calls.insert(0, ("append_to_document", {
                            "title": args.chapter, "text": f"{line}[^{found.group(1)}]",
                            "line": line, "note": arguments["text"]}))
                elif tool == "append_to_document" and "note" in arguments:
                    acked.append(f"{arguments['line']}\t{arguments['note']}")
                elif tool == "append_to_document":
                    acked.append(arguments["text"])
            next_call += (random.uniform(args.every, args.every_max) if args.every_max
                          else args.every)
            pause = next_call - time.monotonic()
            if pause > 0:
                time.sleep(pause)

        code = server.close()
        latencies.sort()
        if latencies:
            p50 = latencies[len(latencies) // 2]
            p95 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.95))]
            log.write(f"# {len(latencies)} calls, {failures} failed, {len(acked)} appends "
                      f"acknowledged; ms p50 {p50:.1f} p95 {p95:.1f} max {latencies[-1]:.1f}; "
                      f"server exit {code}\n")
        if args.acked:
            with open(args.acked, "w") as out:
                out.writelines(line + "\n" for line in acked)
    return 0 if failures == 0 and code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
