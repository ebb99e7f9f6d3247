#!/usr/bin/env python3
"""Refresh the translation catalogues from the desktop program's sources.

Runs lupdate over desktop/ and app/, then corrects the contexts lupdate gets wrong and
carries the existing translations over into kestrine_<lang>.ts.

lupdate's C++ parser does not understand nested namespace definitions
(`namespace ks::desktop {`), so it files the strings of `ks::desktop::MainWindow` under
"MainWindow", while tr() looks them up under the class name moc records. Free functions that
translate through a local helper around QCoreApplication::translate land in a context named
after their namespace. Both are mapped back to the context the program asks for at run time.

Usage: resources/i18n/updatecatalogues.py [path to lupdate]
"""

import copy
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SOURCE_DIRS = ["desktop", "app"]
LANGUAGES = {"es": "es_ES", "en": "en_US"}

CLASS_RE = re.compile(r"^\s*class\s+(\w+)\s*(?:final\s*)?[:{]", re.M)
NAMESPACE_RE = re.compile(r"^namespace\s+([\w:]+)\s*\{", re.M)
HELPER_RE = re.compile(r'QCoreApplication::translate\(\s*"([^"]+)"\s*,\s*[A-Za-z_]')


def source_files():
    for folder in SOURCE_DIRS:
        for base, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    yield os.path.join(base, name)


def qobject_classes():
    """Maps each Q_OBJECT class name to its namespace-qualified name."""
    classes = {}
    for path in source_files():
        with open(path, encoding="utf-8") as handle:
            text = handle.read()
        if "Q_OBJECT" not in text:
            continue
        for match in CLASS_RE.finditer(text):
            body = text[match.end():match.end() + 400]
            if "Q_OBJECT" not in body.split("};")[0]:
                continue
            spaces = [m for m in NAMESPACE_RE.finditer(text, 0, match.start())]
            name = match.group(1)
            classes[name] = f"{spaces[-1].group(1)}::{name}" if spaces else name
    return classes


def helper_context(path, cache={}):
    """The context of a file's own translate helper, when it has exactly one."""
    if path not in cache:
        try:
            with open(path, encoding="utf-8") as handle:
                found = set(HELPER_RE.findall(handle.read()))
        except OSError:
            found = set()
        cache[path] = found.pop() if len(found) == 1 else None
    return cache[path]


def key_of(message, context):
    comment = message.findtext("comment") or ""
    return (context, message.findtext("source") or "", comment)


def extract(lupdate):
    """Runs lupdate into a scratch catalogue and returns {key: message element}."""
    with tempfile.TemporaryDirectory() as scratch:
        ts = os.path.join(scratch, "extract.ts")
        command = [lupdate, "-silent", "-no-obsolete", "-locations", "absolute",
                   "-extensions", "cpp,h"] + [os.path.join(ROOT, d) for d in SOURCE_DIRS]
        subprocess.run(command + ["-ts", ts], check=True, stderr=subprocess.DEVNULL)
        tree = ET.parse(ts)
    # Locations are relative to the scratch catalogue's folder.
    base = scratch
    classes = qobject_classes()
    messages = {}
    for context in tree.getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            real = name
            location = message.find("location")
            path = location.get("filename") if location is not None else ""
            path = os.path.normpath(os.path.join(base, path))
            if "::" not in name and name in classes:
                real = classes[name]
            elif name not in classes.values() and name != "QObject":
                real = helper_context(path) or name
            for loc in message.findall("location"):
                message.remove(loc)
            messages.setdefault(key_of(message, real), message)
    return messages


def existing(path):
    if not os.path.exists(path):
        return {}
    tree = ET.parse(path)
    found = {}
    for context in tree.getroot().iter("context"):
        for message in context.iter("message"):
            found[key_of(message, context.findtext("name"))] = message.find("translation")
    return found


def write(path, language, messages, translations):
    same_text = {}
    for (_, source, _), translation in translations.items():
        if translation is not None and translation.get("type") != "unfinished":
            numerus = translation.find("numerusform") is not None
            same_text.setdefault(source, (translation, numerus))
    root = ET.Element("TS", version="2.1", language=language)
    contexts = {}
    for key in sorted(messages):
        contexts.setdefault(key[0], []).append(key)
    for name, keys in contexts.items():
        context = ET.SubElement(root, "context")
        ET.SubElement(context, "name").text = name
        for key in keys:
            message = messages[key]
            out = ET.SubElement(context, "message")
            if message.get("numerus") == "yes":
                out.set("numerus", "yes")
            ET.SubElement(out, "source").text = key[1]
            if key[2]:
                ET.SubElement(out, "comment").text = key[2]
            kept = translations.get(key)
            if kept is not None:
                out.append(kept)
                continue
            # A text that moved to another class keeps its wording as a suggestion, left
            # unfinished until someone checks it still fits there.
            guess = same_text.get(key[1])
            if guess is not None and (message.get("numerus") == "yes") == guess[1]:
                suggestion = copy.deepcopy(guess[0])
                suggestion.set("type", "unfinished")
                out.append(suggestion)
                continue
            translation = ET.SubElement(out, "translation", type="unfinished")
            if message.get("numerus") == "yes":
                for _ in range(2):
                    ET.SubElement(translation, "numerusform")
    ET.indent(root, space="    ")
    with open(path, "w", encoding="utf-8") as handle:
        handle.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        handle.write(ET.tostring(root, encoding="unicode"))
        handle.write("\n")


def main():
    lupdate = sys.argv[1] if len(sys.argv) > 1 else "/usr/lib/qt6/bin/lupdate"
    messages = extract(lupdate)
    for short, language in LANGUAGES.items():
        path = os.path.join(HERE, f"kestrine_{short}.ts")
        translations = existing(path)
        write(path, language, messages, translations)
        done = sum(1 for k in messages if translations.get(k) is not None
                   and translations[k].get("type") != "unfinished")
        print(f"{os.path.basename(path)}: {len(messages)} texts, {done} translated")


if __name__ == "__main__":
    main()
