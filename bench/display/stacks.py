#!/usr/bin/env python3
"""Folds samples of where the window's thread was during its long stretches.

    stacks.py RUN_ERR [FRAMES]
        standard error of a benchmark run with KS_BENCH_STALL_STACKS set;
    stacks.py --samples SAMPLES --pings PING_LOG [--over MS] [FRAMES]
        the file libstallsampler.so wrote in the desktop program on a real display, matched
        with pingwatch's round trips over MS milliseconds [100].
Prints every stretch's stacks with function names, innermost first."""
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


def offsets_of(maps, address):
    for start, end, offset, module in maps:
        if start <= address < end:
            return module, '+' + hex(address - start + offset)
    return '?', hex(address)


def from_samples(args):
    over = 100.0
    if '--over' in args:
        over = float(args[args.index('--over') + 1])
    depth = int(args[-1]) if args[-1].isdigit() and args[-2] != '--over' else 14
    samples_path = args[args.index('--samples') + 1]
    pings_path = args[args.index('--pings') + 1]
    maps, samples = {}, []
    for line in open(samples_path, errors='replace'):
        if line.startswith('M '):
            parts = line[2:].split()
            if len(parts) >= 6:
                start, end = (int(x, 16) for x in parts[0].split('-'))
                maps[(start, end)] = (start, end, int(parts[2], 16), parts[5])
        elif line.startswith('S '):
            parts = line.split()
            samples.append((int(parts[1]) / 1e9, [int(a, 16) for a in parts[2:]]))
    maps = list(maps.values())
    stretches = []
    for line in open(pings_path):
        parts = line.split()
        if len(parts) == 2 and not line.startswith('#') and parts[1] != 'lost':
            sent, trip = float(parts[0]), float(parts[1])
            if trip > over:
                stretches.append((sent, sent + trip / 1000.0, trip))
    folded_all = []
    for start, end, trip in stretches:
        inside = [frames for when, frames in samples if start <= when <= end]
        stacks = {}
        for frames in inside:
            key = tuple(offsets_of(maps, a) for a in frames)
            stacks[key] = stacks.get(key, 0) + 1
        folded_all.append((start, trip, len(inside), stacks))
    every = [(module, inside, '') for _, _, _, stacks in folded_all for key in stacks
             for module, inside in key]
    names = resolve(every)
    for start, trip, count, stacks in folded_all:
        print(f'STRETCH at {start:.3f}: {trip:.1f} ms, {count} samples')
        for key, n in sorted(stacks.items(), key=lambda kv: -kv[1]):
            shown = [names.get(f, f[0].rsplit('/', 1)[-1] + f[1]) for f in key][:depth]
            print(f'  {n:3d}x ' + '\n        '.join(x[:160] for x in shown))
        print()


def main():
    if '--samples' in sys.argv:
        from_samples(sys.argv[1:])
        return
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
