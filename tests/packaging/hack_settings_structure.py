#!/usr/bin/env python3
"""Checks that an xscreensaver hack settings file has the structure of the ones xscreensaver
ships: the same root element and attributes, only elements and attributes that those files use
where they use them, the hack's name matching the file, a --root command and a description.

usage: hack_settings_structure.py OURS.xml SHIPPED_CONFIG_FOLDER
"""
import collections
import pathlib
import sys
import xml.etree.ElementTree as ElementTree


def parents_and_attributes(root):
    """(parent tag, tag) pairs and the attributes seen per tag."""
    nesting, attributes = set(), collections.defaultdict(set)
    for parent in root.iter():
        attributes[parent.tag].update(parent.attrib)
        for child in parent:
            nesting.add((parent.tag, child.tag))
    return nesting, attributes


def main():
    ours_path, shipped_folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    shipped = sorted(p for p in shipped_folder.glob("*.xml") if p.name != ours_path.name)
    if len(shipped) < 10:
        sys.exit(f"only {len(shipped)} shipped settings files in {shipped_folder}")
    known_nesting, known_attributes = set(), collections.defaultdict(set)
    for path in shipped:
        nesting, attributes = parents_and_attributes(ElementTree.parse(path).getroot())
        known_nesting |= nesting
        for tag, names in attributes.items():
            known_attributes[tag] |= names

    problems = []
    root = ElementTree.parse(ours_path).getroot()
    if root.tag != "screensaver":
        problems.append(f"root element is <{root.tag}>, not <screensaver>")
    if root.get("name") != ours_path.stem or not root.get("_label"):
        problems.append("<screensaver> needs name (the file's name) and _label")
    nesting, attributes = parents_and_attributes(root)
    for parent, child in sorted(nesting - known_nesting):
        problems.append(f"<{child}> inside <{parent}> appears in no shipped file")
    for tag, names in sorted(attributes.items()):
        for name in sorted(names - known_attributes[tag]):
            problems.append(f"attribute {name} of <{tag}> appears in no shipped file")
    for number in root.iter("number"):
        missing = {"id", "type", "arg", "low", "high", "default"} - set(number.attrib)
        if missing:
            problems.append(f"<number id={number.get('id')}> lacks {sorted(missing)}")
        elif not float(number.get("low")) <= float(number.get("default")) <= float(number.get("high")):
            problems.append(f"<number id={number.get('id')}> default outside low..high")
    if [c.get("arg") for c in root.iter("command")] != ["--root"]:
        problems.append("one <command arg=\"--root\"/> expected")
    description = root.find("_description")
    if description is None or not (description.text or "").strip():
        problems.append("no <_description>")
    if problems:
        sys.exit(f"{ours_path}:\n  " + "\n  ".join(problems))
    print(f"{ours_path.name}: structure matches {len(shipped)} shipped settings files")


main()
