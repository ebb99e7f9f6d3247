#!/usr/bin/env python3
"""Sums up a pingwatch log: how often and how long the window went without answering.

    stretches.py PING_LOG [--marks MARKS] [--top 10] [--from LABEL]
PING_LOG holds pingwatch's lines ("<send time> <round trip ms>" or "<send time> lost"; lines
starting with "#" are notes). MARKS holds "<time> <label>" lines, times in seconds since the
epoch as `date +%s.%N` writes them; each long round trip is shown with the last mark before it.
--from LABEL counts only pings sent after the first mark holding LABEL (to leave out the
opening, say).
"""

import argparse
import bisect
import sys


def read_pings(path):
    pings = []
    for line in open(path, encoding="utf-8"):
        parts = line.split()
        if len(parts) != 2 or line.startswith("#"):
            continue
        sent = float(parts[0])
        pings.append((sent, None if parts[1] == "lost" else float(parts[1])))
    return pings


def read_marks(path):
    marks = []
    for line in open(path, encoding="utf-8"):
        parts = line.rstrip("\n").split(" ", 1)
        if len(parts) == 2 and parts[0]:
            try:
                marks.append((float(parts[0]), parts[1]))
            except ValueError:
                continue
    marks.sort()
    return marks


def percentile(sorted_values, fraction):
    if not sorted_values:
        return 0.0
    return sorted_values[min(len(sorted_values) - 1, int(len(sorted_values) * fraction))]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("log")
    parser.add_argument("--marks")
    parser.add_argument("--top", type=int, default=10)
    parser.add_argument("--from", dest="start", metavar="LABEL")
    args = parser.parse_args()

    pings = read_pings(args.log)
    marks = read_marks(args.marks) if args.marks else []
    mark_times = [time for time, _ in marks]
    if args.start:
        starts = [time for time, label in marks if args.start in label]
        if not starts:
            sys.exit(f"stretches.py: no mark holds '{args.start}'")
        pings = [ping for ping in pings if ping[0] >= starts[0]]
    if not pings:
        print("no pings")
        return 1

    answered = sorted(ms for _, ms in pings if ms is not None)
    lost = [sent for sent, ms in pings if ms is None]
    first = pings[0][0]
    span = pings[-1][0] - first
    print(f"{len(pings)} pings over {span:.1f} s: {len(answered)} answered, {len(lost)} lost")
    if answered:
        print(f"round trip ms: p50 {percentile(answered, 0.5):.1f}  p99 "
              f"{percentile(answered, 0.99):.1f}  max {answered[-1]:.1f}")
    for limit in (50, 100, 200):
        over = [ms for ms in answered if ms > limit]
        print(f"over {limit} ms: {len(over)} (together {sum(over) / 1000:.2f} s)")

    def before(sent):
        index = bisect.bisect_right(mark_times, sent) - 1
        if index < 0:
            return ""
        time, label = marks[index]
        return f"  {sent - time:6.1f} s after '{label}'"

    longest = sorted((ping for ping in pings if ping[1] is not None),
                     key=lambda ping: ping[1], reverse=True)[:args.top]
    if longest:
        print(f"longest {len(longest)} (sent at, s from the first ping):")
        for sent, ms in longest:
            print(f"  {ms:9.1f} ms at {sent:.3f} (+{sent - first:7.2f} s){before(sent)}")
    for sent in lost:
        print(f"  lost: sent at {sent:.3f} (+{sent - first:7.2f} s){before(sent)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
