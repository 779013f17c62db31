"""Reads a workbook with openpyxl and prints its sheets and cells as JSON.

Numbers are printed as float.hex() so the C++ side can compare them bit for
bit; only cells that hold a value are listed.
"""
import json
import sys

import openpyxl


def cell_entry(cell):
    value = cell.value
    if isinstance(value, bool):
        return {"type": "bool", "value": value}
    if isinstance(value, int):
        return {"type": "int", "value": str(value)}
    if isinstance(value, float):
        return {"type": "float", "value": value.hex()}
    return {"type": "text", "value": value}


def main(path):
    workbook = openpyxl.load_workbook(path)
    sheets = []
    for sheet in workbook.worksheets:
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None:
                    cells[cell.coordinate] = cell_entry(cell)
        sheets.append({"name": sheet.title, "cells": cells})
    json.dump({"sheets": sheets}, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
