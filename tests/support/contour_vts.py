"""Contours a VTK structured grid at one level and prints the surface as
JSON: every vertex (x, y, z as float.hex()) and the total area.

    contour_vts.py FILE LEVEL                      with VTK's vtkContourFilter
    pvbatch contour_vts.py FILE LEVEL --paraview   with ParaView's Contour filter
"""
import json
import sys


def surface_of(polydata):
    """Only the data set's own methods: under pvbatch, importing VTK's
    Python modules would mix Debian's VTK with ParaView's."""
    points = polydata.GetPoints()
    vertices = [points.GetPoint(n) for n in range(polydata.GetNumberOfPoints())] if points else []
    polys = polydata.GetPolys()
    offsets, connectivity = polys.GetOffsetsArray(), polys.GetConnectivityArray()
    area = 0.0
    for cell in range(polys.GetNumberOfCells()):
        begin, end = int(offsets.GetValue(cell)), int(offsets.GetValue(cell + 1))
        p = [vertices[int(connectivity.GetValue(n))] for n in range(begin, end)]
        for n in range(1, len(p) - 1):
            u = [p[n][a] - p[0][a] for a in range(3)]
            v = [p[n + 1][a] - p[0][a] for a in range(3)]
            c = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
            area += 0.5 * (c[0] ** 2 + c[1] ** 2 + c[2] ** 2) ** 0.5
    return {"vertices": [[float(c).hex() for c in vertex] for vertex in vertices], "area": area}


def with_vtk(path, level):
    from vtkmodules.vtkFiltersCore import vtkContourFilter
    from vtkmodules.vtkIOXML import vtkXMLStructuredGridReader
    reader = vtkXMLStructuredGridReader()
    reader.SetFileName(path)
    reader.Update()
    if reader.GetErrorCode() != 0:
        sys.exit("VTK cannot read " + path)
    contour = vtkContourFilter()
    contour.SetInputConnection(reader.GetOutputPort())
    contour.SetValue(0, level)
    contour.Update()
    return surface_of(contour.GetOutput())


def with_paraview(path, level):
    from paraview import servermanager, simple
    reader = simple.XMLStructuredGridReader(FileName=[path])
    contour = simple.Contour(Input=reader, ContourBy=["POINTS", reader.PointData.keys()[0]], Isosurfaces=[level])
    contour.UpdatePipeline()
    return surface_of(servermanager.Fetch(contour))


def main(path, level, *how):
    if how == ("--paraview",):
        try:
            import paraview  # noqa: F401  (Debian's python3-paraview)
        except ImportError:
            sys.exit("pvbatch finds no ParaView Python modules: install python3-paraview (scripts/install-deps)")
        surface = with_paraview(path, float(level))
    else:
        surface = with_vtk(path, float(level))
    sys.stdout.write(json.dumps(surface))


if __name__ == "__main__":
    main(*sys.argv[1:])
