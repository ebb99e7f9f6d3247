#!/usr/bin/env python3
"""Rounds of a writer answering the review of outside changes while an agent continues the chapter.

    reviewrounds.py DISPLAY_NUMBER PROJECT [--rounds 40] [--chapter "Scene 1"] [--out DIR]

PROJECT (a folder or a .kestrine file) is written to: give it a copy. On a display of its own
(Xvfb, twm, a fresh HOME), the desktop program opens the project and the chapter; agent.py
appends a paragraph to the same chapter every 0.3-0.5 s through kestrine-mcp. Each round the
writer starts a paragraph at the chapter's end (Ctrl+End, Return), presses Ctrl+S, and when the review of outside
changes comes up chooses "Both, mine first", presses Apply and types the rest of the sentence
at once. For a few seconds after, every review that comes up again is counted (and a
screenshot taken) and applied as it stands once the writer stopped typing.

Afterwards the chapter on disk must hold every sentence typed, whole and in order, and every
paragraph the server acknowledged; a review asked again must have kept "Both, mine first"
(with "Mine" the agent's paragraphs would have left the chapter). Prints the counts; exits 1
when something is missing.

Environment: KESTRINE, KESTRINE_MCP, KS_BUILD_DIR as for run.sh.
"""

import argparse
import os
import random
import shutil
import signal
import string
import subprocess
import sys
import tempfile
import time
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here))
from ondisk import check_in_order, documents_titled, read_objects  # noqa: E402

REVIEW = "Resolve External Changes"


def run(*command, check=False, **kwargs):
    return subprocess.run(list(command), capture_output=True, text=True, check=check, **kwargs)


def windows_named(name):
    result = run("xdotool", "search", "--onlyvisible", "--name", name)
    return [w for w in result.stdout.split() if w]


def wait_for(predicate, seconds, step=0.05):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


def geometry(window):
    """(x, y, width, height) of a window on the screen."""
    values = {}
    for line in run("xdotool", "getwindowgeometry", "--shell", window).stdout.splitlines():
        key, _, value = line.partition("=")
        values[key] = int(value) if value.lstrip("-").isdigit() else value
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


def shot(window, path):
    """A picture of the window (or "root"). `import` grabs the server and waits for the window
    to be drawn: a window that closed meanwhile (an answered review stays a moment, unmapped)
    would hold the display for good. Only a window still on the screen, and never for long."""
    if window != "root" and window not in windows_named("."):
        return
    run("timeout", "10", "import", "-window", window, str(path))


def type_text(text, delay=40):
    run("xdotool", "type", "--delay", str(delay), text)


def key(*keys):
    run("xdotool", "key", *keys)


def body_on_disk(project, chapter):
    try:
        documents = documents_titled(read_objects(project), chapter)
    except Exception as error:  # a project file being replaced, read again later
        return None, str(error)
    if len(documents) != 1:
        return None, f"{len(documents)} documents titled {chapter}"
    return documents[0].get("body", ""), ""


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("display")
    parser.add_argument("project")
    parser.add_argument("--rounds", type=int, default=40)
    parser.add_argument("--chapter", default="Scene 1")
    parser.add_argument("--out")
    parser.add_argument("--settle", type=float, default=8, help="seconds after the window shows")
    args = parser.parse_args()

    number = args.display.lstrip(":")
    project = str(Path(args.project).resolve())
    out = Path(args.out or tempfile.mkdtemp(prefix="kestrine-review-"))
    out.mkdir(parents=True, exist_ok=True)
    build = Path(os.environ.get("KS_BUILD_DIR", here.parent.parent / "build"))
    kestrine = os.environ.get("KESTRINE", str(build / "Kestrine"))
    server = os.environ.get("KESTRINE_MCP", str(build / "kestrine-mcp"))
    if Path(f"/tmp/.X11-unix/X{number}").exists():
        sys.exit(f"reviewrounds: display :{number} is taken")

    home = out / "home"
    runtime = out / "runtime"
    home.mkdir(exist_ok=True)
    runtime.mkdir(exist_ok=True)
    runtime.chmod(0o700)
    (home / ".twmrc").write_text("RandomPlacement\nNoGrabServer\nTitleFont \"fixed\"\n"
                                 "ResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                                 "IconManagerFont \"fixed\"\n")
    env = dict(os.environ, HOME=str(home), XDG_RUNTIME_DIR=str(runtime), DISPLAY=f":{number}")
    for variable in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        env.pop(variable, None)
    os.environ.update(env)
    for variable in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        os.environ.pop(variable, None)

    children = []

    def stop_all():
        for child in reversed(children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(20)
                except subprocess.TimeoutExpired:
                    child.kill()

    log = open(out / "rounds.log", "w", buffering=1)

    def note(text):
        line = f"{time.time():.3f} {text}"
        log.write(line + "\n")
        print(line, flush=True)

    try:
        children.append(subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x800x24",
                                          "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: Path(f"/tmp/.X11-unix/X{number}").exists(), 10)
        children.append(subprocess.Popen(["twm"], stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL))
        app = subprocess.Popen([kestrine, "--new-instance", project],
                               stdout=open(out / "kestrine.log", "w"), stderr=subprocess.STDOUT)
        children.append(app)
        name = Path(project).name.removesuffix(".kestrine")
        window = wait_for(lambda: (windows_named(f"{name} .*Kestrine") or [None])[0], 300, 0.2)
        if not window:
            sys.exit("reviewrounds: no window")
        note(f"window {window}")
        time.sleep(args.settle)
        x, y, width, height = geometry(window)
        run("xdotool", "mousemove", str(x + width // 2), str(y + height // 3), "click", "1")
        time.sleep(0.5)
        key("ctrl+p")
        time.sleep(1)
        type_text(args.chapter, 30)
        time.sleep(1.5)
        key("Return")
        time.sleep(2)
        key("ctrl+End")
        shot("root", out / "chapter.png")

        tag = "".join(random.choice(string.ascii_lowercase) for _ in range(6))
        agent = subprocess.Popen([sys.executable, str(here / "agent.py"), "--server", server,
                                  "--project", project, "--chapter", args.chapter,
                                  "--every", "0.3", "--every-max", "0.5",
                                  "--duration", "100000", "--tag", tag,
                                  "--log", str(out / "agent.log"),
                                  "--acked", str(out / "acked.txt"),
                                  "--server-log", str(out / "server.log")])
        children.append(agent)
        time.sleep(2)

        typed = []
        reviews = 0
        asked_again = 0
        saved_without_review = 0
        for round_number in range(1, args.rounds + 1):
            first = f"Writer {round_number} {tag} begins"
            rest = f" and goes on {round_number}."
            # At the chapter's end, where the agent appends too.
            key("ctrl+End")
            key("Return")
            type_text(first)
            time.sleep(0.3)
            key("ctrl+s")
            review = wait_for(lambda: (windows_named(REVIEW) or [None])[0], 10)
            if not review:
                saved_without_review += 1
                note(f"round {round_number}: no review")
                type_text(rest)
                typed.append(first + rest)
                shot("root", out / f"typed-{round_number}.png")
                time.sleep(1)
                continue
            reviews += 1
            time.sleep(0.8)  # the writer reads it
            rx, ry, rwidth, rheight = geometry(review)
            # The choice of the first row: its box stands at the right of the table.
            run("xdotool", "mousemove", str(rx + rwidth - 70), str(ry + choice_row_y(rheight)),
                "click", "1")
            time.sleep(0.4)
            key("Down", "Down", "Return")
            time.sleep(0.3)
            shot(review, out / f"review-{round_number}.png")
            note(f"round {round_number}: review, Both chosen, Apply")
            key("Return")
            # Types on at once.
            type_text(rest)
            typed.append(first + rest)
            shot("root", out / f"typed-{round_number}.png")
            # A review that comes up again by itself: counted and applied as it stands.
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                again = windows_named(REVIEW)
                if again:
                    asked_again += 1
                    note(f"round {round_number}: the review came again")
                    shot("root", out / f"again-{round_number}-{asked_again}.png")
                    time.sleep(0.8)
                    key("Return")
                    time.sleep(0.5)
                time.sleep(0.1)
            time.sleep(random.uniform(0.5, 1.5))

        agent.send_signal(signal.SIGTERM)
        agent_code = agent.wait(120)
        note(f"agent done, exit {agent_code}")
        time.sleep(2)
        key("ctrl+s")
        final_review = wait_for(lambda: (windows_named(REVIEW) or [None])[0], 6)
        if final_review:
            rx, ry, rwidth, rheight = geometry(final_review)
            run("xdotool", "mousemove", str(rx + rwidth - 70), str(ry + choice_row_y(rheight)),
                "click", "1")
            time.sleep(0.4)
            key("Down", "Down", "Return")
            time.sleep(0.3)
            key("Return")
        time.sleep(6)
        shown = [f"{w} {run('xdotool', 'getwindowname', w).stdout.strip()}"
                 for w in windows_named(".")]
        (out / "visible-windows.txt").write_text("\n".join(shown) + "\n")
        shot("root", out / "end.png")
    finally:
        stop_all()

    (out / "typed.txt").write_text("".join(line + "\n" for line in typed))
    acked = [line.rstrip("\n") for line in open(out / "acked.txt") if line.strip()]
    body, problem = body_on_disk(project, args.chapter)
    if body is None:
        print(f"reviewrounds: cannot read the chapter: {problem}")
        return 1
    missing_typed, order_typed = check_in_order(body, typed)
    missing_acked, order_acked = check_in_order(body, acked)
    lost_keys = 0
    for sentence in missing_typed:
        # The longest start of the sentence that is there; the rest of its keys are lost.
        kept = max((n for n in range(len(sentence), 0, -1) if sentence[:n] in body), default=0)
        lost_keys += len(sentence) - kept
    keys = sum(len(sentence) + 1 for sentence in typed)
    print(f"== {project} on :{number}, results in {out}")
    print(f"rounds {args.rounds}: {reviews} reviews, {saved_without_review} saves without one, "
          f"{asked_again} asked again")
    print(f"typed: {len(typed)} sentences ({keys} keys), {len(missing_typed)} missing "
          f"({lost_keys} keys lost), {len(order_typed)} out of order")
    print(f"acknowledged appends: {len(acked)}, {len(missing_acked)} missing, "
          f"{len(order_acked)} out of order")
    for line in missing_typed:
        print(f"  missing typed: {line}")
    for line in missing_acked:
        print(f"  missing append: {line}")
    print("windows at the end: " + "; ".join(shown))
    return 1 if missing_typed or missing_acked or order_typed or order_acked else 0


def choice_row_y(height):
    """Where the first row of the review's table stands, from the dialog's top: below the
    summary (two lines) and the table's header."""
    return int(os.environ.get("REVIEW_ROW_Y", "70"))


if __name__ == "__main__":
    sys.exit(main())
