"""Reads VTK XML image data with VTK's own reader and prints what it found
as JSON.

Floats are printed as float.hex() so the C++ side can compare them bit for
bit. Point arrays come in VTK's point order, x fastest.
"""
import json
import sys

from vtkmodules.vtkIOXML import vtkXMLImageDataReader


def hexes(values):
    return [float(v).hex() for v in values]


def main(path):
    reader = vtkXMLImageDataReader()
    reader.SetFileName(path)
    reader.Update()
    if reader.GetErrorCode() != 0:
        sys.exit("VTK cannot read " + path)
    image = reader.GetOutput()
    points = image.GetPointData()
    arrays = {}
    for n in range(points.GetNumberOfArrays()):
        array = points.GetArray(n)
        arrays[array.GetName()] = {
            "type": array.GetDataTypeAsString(),
            "components": array.GetNumberOfComponents(),
            "values": hexes(array.GetValue(i) for i in range(array.GetNumberOfValues())),
        }
    fields = {}
    field_data = image.GetFieldData()
    for n in range(field_data.GetNumberOfArrays()):
        array = field_data.GetAbstractArray(n)
        fields[array.GetName()] = [str(array.GetVariantValue(i).ToString()) for i in range(array.GetNumberOfValues())]
    scalars = points.GetScalars()
    json.dump({
        "dimensions": list(image.GetDimensions()),
        "origin": hexes(image.GetOrigin()),
        "spacing": hexes(image.GetSpacing()),
        "point_arrays": arrays,
        "array_order": [points.GetArrayName(n) for n in range(points.GetNumberOfArrays())],
        "scalars": scalars.GetName() if scalars else None,
        "fields": fields,
    }, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
