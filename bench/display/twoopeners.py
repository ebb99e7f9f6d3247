#!/usr/bin/env python3
"""Two kestrine-mcp servers on one .kestrine file, each adding N items to the same list at the
same time; afterwards every item either server acknowledged must be in the file.

    twoopeners.py --server BUILD/kestrine-mcp FILE.kestrine [-n 100] [--kind documents|entities]
                  [--kill]
With --kill the first server is killed (SIGKILL) halfway through its items; the file must still
open and hold every item acknowledged before the kill, and all of the second server's, once
a third server has opened it (the killed server's last edits may be only in its working copy,
which the next opening takes in). The file itself is read (as the ZIP archive it is) once both
are gone and again after the third server; the third server's list is checked too. The file is written to: give it a copy. Exits 1 when anything
acknowledged is missing or the file does not open.
"""

import argparse
import os
import signal
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from agent import Server, handshake  # noqa: E402
from ondisk import read_objects  # noqa: E402

CATEGORY = "Opener"


def item_call(kind, name):
    if kind == "documents":
        return "create_document", {"title": name, "body": f"Body of {name}."}
    return "create_entity", {"name": name, "category": CATEGORY, "summary": f"About {name}."}


class Opener(threading.Thread):
    def __init__(self, label, args, kill_after=None):
        super().__init__()
        self.label = label
        self.args = args
        self.kill_after = kill_after
        self.acked = []
        self.failed = []
        self.latencies = []
        self.killed = False
        self.exit_code = None

    def run(self):
        server = Server(self.args.server, self.args.file, open(
            os.path.join(self.args.out, f"server-{self.label}.log"), "ab"))
        handshake(server)
        self.ready.wait()
        for i in range(1, self.args.n + 1):
            name = f"{self.label} item {i:04d}"
            tool, arguments = item_call(self.args.kind, name)
            began = time.monotonic()
            try:
                ok, text = server.call(tool, arguments, self.args.timeout)
            except (TimeoutError, EOFError, BrokenPipeError) as error:
                ok, text = False, str(error)
            self.latencies.append(1000 * (time.monotonic() - began))
            (self.acked if ok else self.failed).append(name if ok else f"{name}: {text[:160]}")
            if self.kill_after is not None and len(self.acked) >= self.kill_after:
                server.process.send_signal(signal.SIGKILL)
                server.process.wait()
                self.killed = True
                self.exit_code = "killed"
                return
        self.exit_code = server.close(timeout=600)


def listed_by_a_third_server(args):
    """The text of the list as a fresh server reads the file, or None when it does not open."""
    server = Server(args.server, args.file, open(os.path.join(args.out, "server-check.log"), "ab"))
    try:
        handshake(server)
        if args.kind == "documents":
            ok, text = server.call("get_manuscript_tree", {}, timeout=600)
        else:
            ok, text = server.call("list_category", {"category": CATEGORY}, timeout=600)
        if not ok:
            print(f"the third server refused the list: {text[:300]}")
        return text if ok else None
    except (TimeoutError, EOFError, BrokenPipeError, KeyError):
        return None
    finally:
        server.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("file")
    parser.add_argument("--server", default=os.environ.get("KESTRINE_MCP"),
                        help="the kestrine-mcp binary (default: $KESTRINE_MCP)")
    parser.add_argument("-n", type=int, default=100, help="items each server adds")
    parser.add_argument("--kind", choices=["documents", "entities"], default="documents")
    parser.add_argument("--kill", action="store_true", help="SIGKILL the first server halfway")
    parser.add_argument("--timeout", type=float, default=300,
                        help="seconds a call may take before it counts as refused")
    parser.add_argument("--out", help="folder for the servers' logs (default: a new one)")
    args = parser.parse_args()
    if not args.server:
        parser.error("name the server with --server or KESTRINE_MCP")
    if not args.file.endswith(".kestrine") or not os.path.isfile(args.file):
        parser.error("give an existing .kestrine file")
    args.out = args.out or tempfile.mkdtemp(prefix="kestrine-twoopeners-")
    # The servers' working copies and settings go below the run's folder, never the user's.
    home = os.path.join(args.out, "home")
    os.makedirs(home, exist_ok=True)
    os.makedirs(os.path.join(args.out, "runtime"), mode=0o700, exist_ok=True)
    os.environ.update(HOME=home, XDG_RUNTIME_DIR=os.path.join(args.out, "runtime"))
    for variable in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        os.environ.pop(variable, None)

    if args.kind == "entities":
        # Made first, so that the two servers add to one list rather than each making its own.
        server = Server(args.server, args.file,
                        open(os.path.join(args.out, "server-setup.log"), "ab"))
        handshake(server)
        ok, text = server.call("create_category", {"name": CATEGORY})
        server.close()
        if not ok and "exist" not in text:
            print(f"could not make the category {CATEGORY}: {text}")
            return 1

    ready = threading.Event()
    openers = [Opener("A", args, kill_after=args.n // 2 if args.kill else None),
               Opener("B", args)]
    for opener in openers:
        opener.ready = ready
        opener.start()
    # Both start adding once both have opened the file, so their writes overlap.
    time.sleep(0.5)
    began = time.monotonic()
    ready.set()
    for opener in openers:
        opener.join()
    seconds = time.monotonic() - began

    for opener in openers:
        latencies = sorted(opener.latencies) or [0]
        print(f"server {opener.label}: {len(opener.acked)} acknowledged, "
              f"{len(opener.failed)} refused, exit {opener.exit_code}; ms p50 "
              f"{latencies[len(latencies) // 2]:.1f} max {latencies[-1]:.1f}")
        for failure in opener.failed[:5]:
            print(f"  refused: {failure}")
    print(f"{seconds:.1f} s of writing; logs in {args.out}")

    acked = [name for opener in openers for name in opener.acked]
    field = "title" if args.kind == "documents" else "name"
    first = count_in_file(args, acked, field, "in the file once both are gone")
    if first is None:
        return 1
    # A killed server's acknowledged edits may lie only in its working copy, which the next
    # program to open the file takes in: the third server, as the writer's next opening would.
    listed = listed_by_a_third_server(args)
    if listed is None:
        print("a third server could not open the file or list the items")
        return 1
    unlisted = [name for name in acked if name not in listed]
    print(f"a third server lists {len(acked) - len(unlisted)} of {len(acked)}, "
          f"{len(unlisted)} missing")
    last = count_in_file(args, acked, field, "in the file after the third server")
    return 1 if last is None or last or unlisted or (first and not args.kill) else 0


def count_in_file(args, acked, field, when):
    """Prints how many acknowledged items the file holds; returns the number missing or
    stored twice, or None when the file does not read."""
    try:
        objects = read_objects(args.file)
    except Exception as error:  # a damaged archive says so in many ways
        print(f"{when}: the file does not read as an archive: {error}")
        return None
    stored = {}
    for item in objects.values():
        name = item.get(field, "")
        stored[name] = stored.get(name, 0) + 1
    missing = [name for name in acked if name not in stored]
    doubled = [name for name in acked if stored.get(name, 0) > 1]
    print(f"{when}: {len(acked) - len(missing)} of {len(acked)} acknowledged items, "
          f"{len(missing)} missing, {len(doubled)} stored twice")
    for name in missing[:5]:
        print(f"  missing: {name}")
    return len(missing) + len(doubled)


if __name__ == "__main__":
    sys.exit(main())
