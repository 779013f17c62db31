"""VTK XML volume files written by VTK itself, and read back by VTK.

  vtk_volume_files.py write DIR   writes, with VTK's own writers, image data and
                                  structured grids in each of VTK's data forms
                                  (ascii, binary, appended raw or base64, zlib or
                                  none, UInt32 or UInt64 headers, both byte orders)
                                  and prints their names as JSON
  vtk_volume_files.py read FILE   prints what VTK's reader finds as JSON: the
                                  points' positions and the values of the active
                                  scalars (or of the array NAME given third), in
                                  VTK's point order, floats as float.hex()

Under pvbatch, `write` takes --paraview and writes through ParaView's SaveData
instead: a wavelet as image data, and the wavelet turned about two axes (a
structured grid, its axes leaning).
"""
import json
import math
import os
import sys

from vtkmodules.vtkCommonCore import vtkDoubleArray, vtkFloatArray, vtkIntArray, vtkPoints, vtkStringArray
from vtkmodules.vtkCommonDataModel import vtkImageData, vtkStructuredGrid
from vtkmodules.vtkIOXML import (vtkXMLImageDataReader, vtkXMLImageDataWriter, vtkXMLStructuredGridReader,
                                 vtkXMLStructuredGridWriter)

COUNTS = (4, 3, 5)


def value(i, j, k):
    return 0.25 * i + 1.5 * j * j - 0.125 * k + 0.01 * i * j * k


def point_array(kind, name):
    array = kind()
    array.SetName(name)
    for k in range(COUNTS[2]):
        for j in range(COUNTS[1]):
            for i in range(COUNTS[0]):
                array.InsertNextValue(value(i, j, k) if kind is not vtkIntArray else i + 10 * j + 100 * k)
    return array


def add_arrays(data, value_kind):
    points = data.GetPointData()
    points.AddArray(point_array(vtkDoubleArray, "first"))
    points.SetScalars(point_array(value_kind, "rho"))
    points.AddArray(point_array(vtkIntArray, "index"))
    note = vtkStringArray()
    note.SetName("comment")
    note.InsertNextValue("written by VTK")
    data.GetFieldData().AddArray(note)


def image(value_kind, leaning):
    data = vtkImageData()
    data.SetDimensions(*COUNTS)
    data.SetOrigin(0.5, -1.0, 2.25)
    data.SetSpacing(0.2, 0.3, 0.25)
    if leaning:
        # Turned 30 degrees about z: the columns are the axes' directions.
        c, s = math.cos(math.pi / 6), math.sin(math.pi / 6)
        data.SetDirectionMatrix(c, -s, 0, s, c, 0, 0, 0, 1)
    add_arrays(data, value_kind)
    return data


def structured(value_kind, float_points=False):
    data = vtkStructuredGrid()
    data.SetDimensions(*COUNTS)
    # A hexagonal cell's axes: a and b at 120 degrees, c along z.
    a, b, c = (0.3, 0.0, 0.0), (-0.15, 0.15 * math.sqrt(3), 0.0), (0.0, 0.0, 0.4)
    # VTK's points are Float32 unless asked otherwise: their rounding far
    # from the origin is what the lattice check must let through.
    origin = (120.0, -75.0, 30.0) if float_points else (1.0, 1.0, 1.0)
    points = vtkPoints()
    if not float_points:
        points.SetDataTypeToDouble()
    for k in range(COUNTS[2]):
        for j in range(COUNTS[1]):
            for i in range(COUNTS[0]):
                points.InsertNextPoint(*[origin[n] + i * a[n] + j * b[n] + k * c[n] for n in range(3)])
    data.SetPoints(points)
    add_arrays(data, value_kind)
    return data


def write(directory):
    forms = {
        "ascii": dict(mode="ascii"),
        "binary": dict(mode="binary"),
        "binary_zlib_uint64": dict(mode="binary", zlib=True, header64=True),
        "appended_raw_zlib": dict(mode="appended", zlib=True),
        "appended_raw_zlib_uint64": dict(mode="appended", zlib=True, header64=True),
        "appended_base64": dict(mode="appended", encode=True),
        "appended_raw_big_endian": dict(mode="appended", big=True),
    }
    written = []
    for name, form in forms.items():
        for kind, make, writer_kind in (("vti", lambda: image(vtkFloatArray, False), vtkXMLImageDataWriter),
                                        ("vts", lambda: structured(vtkDoubleArray), vtkXMLStructuredGridWriter)):
            writer = writer_kind()
            writer.SetInputData(make())
            {"ascii": writer.SetDataModeToAscii, "binary": writer.SetDataModeToBinary,
             "appended": writer.SetDataModeToAppended}[form["mode"]]()
            if form.get("zlib"):
                writer.SetCompressorTypeToZLib()
            else:
                writer.SetCompressorTypeToNone()
            if form.get("header64"):
                writer.SetHeaderTypeToUInt64()
            else:
                writer.SetHeaderTypeToUInt32()
            writer.SetEncodeAppendedData(bool(form.get("encode")))
            if form.get("big"):
                writer.SetByteOrderToBigEndian()
            path = os.path.join(directory, name + "." + kind)
            writer.SetFileName(path)
            if writer.Write() != 1:
                sys.exit("VTK cannot write " + path)
            written.append(path)
    rounded = vtkXMLStructuredGridWriter()
    rounded.SetInputData(structured(vtkDoubleArray, float_points=True))
    path = os.path.join(directory, "float_points.vts")
    rounded.SetFileName(path)
    rounded.Write()
    written.append(path)
    leaning = vtkXMLImageDataWriter()
    leaning.SetInputData(image(vtkDoubleArray, True))
    path = os.path.join(directory, "leaning.vti")
    leaning.SetFileName(path)
    leaning.Write()
    written.append(path)
    json.dump(written, sys.stdout)


def write_paraview(directory):
    from paraview import simple
    wavelet = simple.Wavelet(WholeExtent=[-3, 4, -2, 2, 0, 5])
    image_path = os.path.join(directory, "wavelet.vti")
    simple.SaveData(image_path, proxy=wavelet)
    turned = simple.Transform(Input=wavelet)
    turned.Transform.Rotate = [0.0, 20.0, 35.0]
    turned.Transform.Translate = [1.0, 2.0, -0.5]
    grid_path = os.path.join(directory, "turned.vts")
    simple.SaveData(grid_path, proxy=turned)
    json.dump([image_path, grid_path], sys.stdout)


def read(path, name):
    reader = vtkXMLStructuredGridReader() if path.endswith(".vts") else vtkXMLImageDataReader()
    reader.SetFileName(path)
    reader.Update()
    if reader.GetErrorCode() != 0:
        sys.exit("VTK cannot read " + path)
    data = reader.GetOutput()
    array = data.GetPointData().GetArray(name) if name else data.GetPointData().GetScalars()
    extent = data.GetExtent()
    json.dump({
        "dimensions": [extent[2 * a + 1] - extent[2 * a] + 1 for a in range(3)],
        "name": array.GetName(),
        "points": [[float(x).hex() for x in data.GetPoint(n)] for n in range(data.GetNumberOfPoints())],
        "values": [float(array.GetValue(n)).hex() for n in range(array.GetNumberOfValues())],
    }, sys.stdout)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        (write_paraview if "--paraview" in sys.argv else write)(sys.argv[2])
    else:
        read(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
