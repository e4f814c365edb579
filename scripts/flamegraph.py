#!/usr/bin/env python3
"""Folds the call stacks of `perf script` output and draws them as a flame graph (SVG), and prints
the costliest functions by their own time and by time including callees.

usage: perf script -i perf.data | scripts/flamegraph.py OUT.svg [TOP]
"""
import collections
import html
import re
import sys


def fold(lines):
    stacks = collections.Counter()
    frames = []
    for line in lines:
        line = line.rstrip("\n")
        if not line.strip():
            if frames:
                stacks[";".join(reversed(frames))] += 1
            frames = []
            continue
        if not line.startswith((" ", "\t")):
            frames = []  # a sample's header line
            continue
        match = re.match(r"\s*[0-9a-f]+\s+(.*?)\s+\((.*)\)$", line)
        name = match.group(1) if match else line.strip()
        name = re.sub(r"\+0x[0-9a-f]+$", "", name)
        if name.startswith("[unknown]") and match:
            name = "[" + match.group(2).split("/")[-1] + "]"
        frames.append(name)
    if frames:
        stacks[";".join(reversed(frames))] += 1
    return stacks


def svg(stacks, path):
    total = sum(stacks.values())
    tree = {}
    for stack, count in stacks.items():
        node = tree
        for name in stack.split(";"):
            entry = node.setdefault(name, [0, {}])
            entry[0] += count
            node = entry[1]
    width, row = 1600.0, 16
    boxes = []

    def walk(node, x, depth):
        for name, (count, children) in sorted(node.items()):
            w = width * count / total
            if w >= 0.3:
                boxes.append((x, depth, w, name, count))
                walk(children, x, depth + 1)
            x += w

    walk(tree, 0.0, 0)
    depth = max((b[1] for b in boxes), default=0) + 1
    height = depth * row + 40
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{int(width)}" height="{height}" font-family="monospace" font-size="11">',
           f'<text x="4" y="14">{total} samples; width = share of all samples, callers below callees</text>']
    for x, d, w, name, count in boxes:
        y = height - (d + 1) * row
        hue = 20 + (hash(name) % 40)
        label = html.escape(name if len(name) * 6.5 < w else name[: max(0, int(w / 6.5) - 2)] + "..")
        out.append(f'<g><title>{html.escape(name)} ({100.0 * count / total:.1f}%)</title>'
                   f'<rect x="{x:.1f}" y="{y}" width="{w:.1f}" height="{row - 1}" fill="hsl({hue},90%,60%)"/>'
                   f'<text x="{x + 2:.1f}" y="{y + 12}">{label if w > 20 else ""}</text></g>')
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    stacks = fold(sys.stdin)
    total = sum(stacks.values()) or 1
    own, inclusive = collections.Counter(), collections.Counter()
    for stack, count in stacks.items():
        names = stack.split(";")
        own[names[-1]] += count
        for name in set(names):
            inclusive[name] += count
    svg(stacks, sys.argv[1])
    print(f"{total} samples")
    print("own time:")
    for name, count in own.most_common(top):
        print(f"  {100.0 * count / total:5.1f}%  {name}")
    print("with callees:")
    for name, count in inclusive.most_common(top * 3):
        print(f"  {100.0 * count / total:5.1f}%  {name}")


main()
