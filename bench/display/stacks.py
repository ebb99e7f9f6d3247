#!/usr/bin/env python3
"""Folds the stall samples a benchmark printed with KS_BENCH_STALL_STACKS set.

Reads standard error of the run (a file, or standard input) and prints every stretch's
stacks with function names, the innermost frames of our own code first.
Usage: stacks.py run.err [frames]"""
import re
import subprocess
import sys
from collections import defaultdict

frame_re = re.compile(r'^(.*?)\((.*?)\)\s*\[(0x[0-9a-f]+)\]')


def resolve(frames):
    """module(+off) -> name, via one addr2line per module."""
    by_module = defaultdict(set)
    for module, inside, _ in frames:
        if inside.startswith('+'):
            by_module[module].add(inside[1:])
    names = {}
    for module, offsets in by_module.items():
        offsets = sorted(offsets)
        out = subprocess.run(['addr2line', '-f', '-C', '-e', module] + offsets,
                             capture_output=True, text=True).stdout.splitlines()
        for i, offset in enumerate(offsets):
            name = out[2 * i] if 2 * i < len(out) else '?'
            names[(module, '+' + offset)] = name
    return names


def main():
    source = open(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1] != '-' else sys.stdin
    depth = int(sys.argv[2]) if len(sys.argv) > 2 else 14
    stalls, current, stack = [], None, None
    for line in source:
        line = line.rstrip('\n')
        if line.startswith('STALL '):
            current = {'head': line, 'stacks': []}
            stalls.append(current)
        elif line.startswith('SAMPLES ') and current is not None:
            stack = {'count': int(line.split()[1]), 'frames': []}
            current['stacks'].append(stack)
        elif line == 'END':
            current, stack = None, None
        elif stack is not None:
            m = frame_re.match(line)
            if m:
                stack['frames'].append((m.group(1), m.group(2), m.group(3)))
    every = [f for s in stalls for st in s['stacks'] for f in st['frames']]
    names = resolve(every)

    def name(frame):
        module, inside, _ = frame
        if inside.startswith('+'):
            return names.get((module, inside), '?')
        return re.sub(r'\+0x[0-9a-f]+$', '', inside) or module.rsplit('/', 1)[-1]

    for stall in stalls:
        print(stall['head'])
        for stack in stall['stacks']:
            shown = [name(f) for f in stack['frames']][:depth]
            print(f"  {stack['count']:3d}x " + '\n        '.join(n[:160] for n in shown))
        print()


main()
