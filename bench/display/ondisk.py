#!/usr/bin/env python3
"""Reads a Kestrine project as it lies on disk (a folder, or a .kestrine file read as the ZIP
archive it is) and checks that lines written into it arrived, in order.

    ondisk.py PROJECT --document TITLE --expect FILE [--expect FILE ...]
Each FILE holds lines that must all be found in the document's body, each after the one before
(lines of different files may interleave). Prints what is missing or out of order; exits 1 then.
"""

import argparse
import json
import sys
import zipfile
from pathlib import Path


def read_objects(project):
    """Every object file of the project, parsed: {relative path: object}."""
    path = Path(project)
    objects = {}
    if path.is_dir():
        for file in sorted((path / "objects").glob("*.json")):
            objects[f"objects/{file.name}"] = json.loads(file.read_text(encoding="utf-8"))
    else:
        with zipfile.ZipFile(path) as archive:
            for name in archive.namelist():
                if name.startswith("objects/") and name.endswith(".json"):
                    objects[name] = json.loads(archive.read(name).decode("utf-8"))
    return objects


def documents_titled(objects, title):
    return [o for o in objects.values()
            if o.get("type") == "document" and o.get("title", "").lower() == title.lower()]


def check_in_order(body, lines):
    """Returns (missing, out_of_order): lines not found at all, and lines found only before
    the line preceding them."""
    missing, out_of_order = [], []
    position = 0
    for line in lines:
        found = body.find(line, position)
        if found >= 0:
            position = found + len(line)
        elif line in body:
            out_of_order.append(line)
        else:
            missing.append(line)
    return missing, out_of_order


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("project")
    parser.add_argument("--document", required=True)
    parser.add_argument("--expect", action="append", default=[])
    args = parser.parse_args()

    documents = documents_titled(read_objects(args.project), args.document)
    if len(documents) != 1:
        print(f"ondisk: {len(documents)} documents titled '{args.document}'")
        return 1
    body = documents[0].get("body", "")
    failed = False
    for name in args.expect:
        lines = [line.rstrip("\n") for line in open(name, encoding="utf-8") if line.strip()]
        missing, out_of_order = check_in_order(body, lines)
        print(f"ondisk: {name}: {len(lines)} lines, {len(missing)} missing, "
              f"{len(out_of_order)} out of order")
        for line in missing:
            print(f"  missing: {line}")
        for line in out_of_order:
            print(f"  out of order: {line}")
        failed = failed or bool(missing or out_of_order)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
