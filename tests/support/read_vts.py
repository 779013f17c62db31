"""Reads a VTK XML structured grid with VTK's own reader and prints what it
found as JSON: the dimensions, every point and every point array in VTK's
order (first axis fastest), floats as float.hex() for exact comparison.
"""
import json
import sys

from vtkmodules.vtkIOXML import vtkXMLStructuredGridReader


def hexes(values):
    return [float(v).hex() for v in values]


def main(path):
    reader = vtkXMLStructuredGridReader()
    reader.SetFileName(path)
    reader.Update()
    if reader.GetErrorCode() != 0:
        sys.exit("VTK cannot read " + path)
    grid = reader.GetOutput()
    data = grid.GetPointData()
    json.dump({
        "dimensions": list(grid.GetDimensions()),
        "points": [hexes(grid.GetPoint(n)) for n in range(grid.GetNumberOfPoints())],
        "array_order": [data.GetArrayName(n) for n in range(data.GetNumberOfArrays())],
        "arrays": {data.GetArrayName(n): hexes(data.GetArray(n).GetValue(i)
                                               for i in range(data.GetArray(n).GetNumberOfValues()))
                   for n in range(data.GetNumberOfArrays())},
    }, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
