#!/usr/bin/env python3
"""Reads an SVG file with Python's xml as a viewer would and prints, as JSON,
every drawn path (those inside <defs>, such as a font's glyphs, are left out):
its style properties, the end point of each segment, and whether it closes
or holds curves.

Usage: read_svg.py FILE.svg"""

import json
import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
TOKEN = re.compile(r"[MLCZmlcz]|-?[0-9.]+(?:e[-+]?[0-9]+)?")


def path_of(element):
    style = {}
    for part in element.get("style", "").split(";"):
        if ":" in part:
            key, value = part.split(":", 1)
            style[key.strip()] = value.strip()
    for key in ("fill", "stroke", "stroke-dasharray", "stroke-width"):
        if element.get(key) is not None:
            style[key] = element.get(key)
    tokens = TOKEN.findall(element.get("d", ""))
    points, closed, curved, command, numbers = [], False, False, None, []
    for token in tokens + ["M"]:
        if token in "MLCZmlcz":
            if numbers:
                points.append(numbers[-2:])
            numbers = []
            command = token
            closed = closed or token in "Zz"
            curved = curved or token in "Cc"
        else:
            numbers.append(float(token))
    return {"style": style, "points": points, "closed": closed, "curved": curved}


def drawn_paths(element, out):
    if element.tag == SVG + "defs":
        return
    if element.tag == SVG + "path":
        out.append(path_of(element))
    for child in element:
        drawn_paths(child, out)


def main():
    root = ET.parse(sys.argv[1]).getroot()
    out = []
    drawn_paths(root, out)
    json.dump({"width": root.get("width"), "height": root.get("height"), "paths": out}, sys.stdout)


if __name__ == "__main__":
    main()
