#!/usr/bin/env python3
"""Reads a Kestrine project as it lies on disk (a folder, or a .kestrine file read as the ZIP
archive it is) and checks that lines written into it arrived, in order.

    ondisk.py PROJECT --document TITLE --expect FILE [--expect FILE ...]
Each FILE holds lines that must all be found in the document's body, each after the one before
(lines of different files may interleave). Prints what is missing or out of order; exits 1 then.

    ondisk.py PROJECT --document TITLE --notes FILE [--notes FILE ...]
Each FILE holds "<line>\t<note text>" lines: the document must have exactly one note of that
text, and its text (as the editor shows it) the line followed by that note's reference "[^id]";
an empty line asks for the note alone.
"""

import argparse
import html
import json
import re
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


def visible_text(body):
    """The body's text without its HTML tags and Markdown escapes, near enough to what the
    editor shows for a line and the reference after it to be found."""
    if "<" in body and ">" in body:
        body = re.sub(r"<[^>]*>", "", body)
        body = html.unescape(body)
    return re.sub(r"\\([\\`*_{}\[\]()#+\-.!^])", r"\1", body)


def check_notes(document, records):
    """Returns the problems: notes missing or doubled, lines missing or referring elsewhere."""
    ids = {}
    for note in document.get("footnotes", []):
        ids.setdefault(note.get("text", ""), []).append(note.get("id", ""))
    text = visible_text(document.get("body", ""))
    problems = []
    for line, note in records:
        found = ids.get(note, [])
        if len(found) != 1:
            problems.append(f"{len(found)} notes '{note}'")
        elif line and f"{line}[^{found[0]}]" not in text:
            problems.append(f"'{line}' is not followed by [^{found[0]}] ('{note}')")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("project")
    parser.add_argument("--document", required=True)
    parser.add_argument("--expect", action="append", default=[])
    parser.add_argument("--notes", action="append", default=[])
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
    for name in args.notes:
        records = [tuple(line.rstrip("\n").split("\t", 1)) for line in
                   open(name, encoding="utf-8") if "\t" in line]
        problems = check_notes(documents[0], records)
        referenced = sum(1 for line, _ in records if line)
        print(f"ondisk: {name}: {len(records)} notes ({referenced} with a line), "
              f"{len(problems)} problems; the document has "
              f"{len(documents[0].get('footnotes', []))} notes")
        for problem in problems:
            print(f"  {problem}")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
