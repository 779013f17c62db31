#!/usr/bin/python3
"""The scene page the way a Python script with numpy and plotly makes it:
read the grid of every slice, stack them into a volume, and write the
isosurface page with the same settings as the benchmark's view run. The
baseline the view run is measured against.

    scene_page_baseline.py PROJECT_DIR OUTPUT_HTML
"""
import os
import sys

import numpy as np
import plotly.graph_objects as go

HEADER_LINES = 5


def read_grid(path):
    with open(path) as grid:
        lines = grid.read().splitlines()
    nptx, npty = (int(field) for field in lines[1].split()[:2])
    values = np.array(" ".join(lines[HEADER_LINES:]).split(), dtype=float)
    return values.reshape(npty, nptx)


def main():
    project, output = sys.argv[1], sys.argv[2]
    slices = sorted(name for name in os.listdir(project) if name.startswith("slice"))
    volume = np.stack([read_grid(os.path.join(project, name, "SURFRHOO.DAT")) for name in slices])
    layers, rows, columns = volume.shape
    z, y, x = np.mgrid[0:layers, 0:rows, 0:columns]
    figure = go.Figure(go.Isosurface(
        x=x.flatten(), y=y.flatten(), z=z.flatten(), value=volume.flatten(),
        isomin=0.01, isomax=0.3, surface_count=5, opacity=0.5, colorscale="Viridis",
        caps=dict(x_show=False, y_show=False), colorbar=dict(nticks=7, xanchor="right", x=1)))
    axis = dict(showbackground=True, backgroundcolor="#e5ecf6", showline=True, linewidth=2, linecolor="black")
    figure.update_layout(
        title=dict(text="benchmark, %d slices, 5 isosurfaces, SURFRHOO" % (layers - 1), x=0.97, xanchor="right"),
        scene=dict(camera=dict(projection=dict(type="orthographic"), eye=dict(x=0, y=20, z=0)),
                   xaxis=dict(range=[0, columns], **axis), yaxis=dict(range=[0, rows], **axis),
                   zaxis=dict(range=[0, layers], **axis), aspectmode="manual",
                   aspectratio=dict(x=1.8, y=1.8, z=0.72)))
    figure.write_html(output, include_plotlyjs="directory")


if __name__ == "__main__":
    main()
