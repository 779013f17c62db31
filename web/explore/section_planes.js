// The geometry of the explore page's section planes: a plane's samples
// taken out of the volume, the triangles of its heat map, and the contour
// lines of a level on it. Functions of the numbers they are given alone.
'use strict';

window.nerovix = window.nerovix || {};

window.nerovix.sectionPlanes = (() => {
  // The contour lines of `level` on `plane`, as segments appended to `out`
  // ({x, y, z, level}, a null after each segment): marching squares, each
  // cell joined by the surfaces' own face rule, `faceJoins` (the page's
  // data: for each set of corners above the level, `above(value)`, the side
  // each side's crossing runs to, figures/meshes/face_rule.h). A crossing
  // is placed from the sample with the smaller index, as the surfaces place
  // theirs.
  function contourSegments(plane, level, above, faceJoins, out) {
    const { rows, columns, values, place } = plane;
    const up = new Uint8Array(values.length);
    for (let n = 0; n < values.length; n += 1) up[n] = above(values[n]) ? 1 : 0;
    // Edge e of a cell joins its corners e and e + 1, counter-clockwise from
    // (r, c): (r, c) (r, c+1) (r+1, c+1) (r+1, c); as [r0, c0, r1, c1] from
    // the smaller index.
    const edges = [[0, 0, 0, 1], [0, 1, 1, 1], [1, 0, 1, 1], [0, 0, 1, 0]];
    const point = (r, c, e) => {
      const [dr0, dc0, dr1, dc1] = edges[e];
      const from = values[(r + dr0) * columns + c + dc0];
      const t = (level - from) / (values[(r + dr1) * columns + c + dc1] - from);
      const a = place(r + dr0, c + dc0);
      const b = place(r + dr1, c + dc1);
      return [a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])];
    };
    const segment = (r, c, e0, e1) => {
      const p = point(r, c, e0);
      const q = point(r, c, e1);
      out.x.push(p[0], q[0], null);
      out.y.push(p[1], q[1], null);
      out.z.push(p[2], q[2], null);
      out.level.push(level, level, level);
    };
    for (let r = 0; r + 1 < rows; r += 1) {
      for (let c = 0; c + 1 < columns; c += 1) {
        const n = r * columns + c;
        const bits = up[n] | up[n + 1] << 1 | up[n + columns + 1] << 2 | up[n + columns] << 3;
        if (bits === 0 || bits === 15) continue;
        const joins = faceJoins[bits];
        for (let e = 0; e < 4; e += 1) if (joins[e] >= 0) segment(r, c, e, joins[e]);
      }
    }
  }

  // The plane `index` across `axis` ('x', 'y' or 'z') of a volume of
  // grid.nptx x grid.npty x grid.layers samples, x fastest: rows x columns
  // samples, their values row by row, and place(r, c), a sample's position
  // in the scene (in grid steps).
  function plane(grid, axis, index, values) {
    const layerSize = grid.nptx * grid.npty;
    const valueAt = (k, i, j) => values[k * layerSize + i * grid.nptx + j];
    const plane = axis === 'z'
      ? { rows: grid.npty, columns: grid.nptx, at: (i, j) => valueAt(index, i, j), place: (i, j) => [j, i, index] }
      : axis === 'x'
        ? { rows: grid.layers, columns: grid.npty, at: (k, i) => valueAt(k, i, index), place: (k, i) => [index, i, k] }
        : { rows: grid.layers, columns: grid.nptx, at: (k, j) => valueAt(k, index, j), place: (k, j) => [j, index, k] };
    plane.values = new Float64Array(plane.rows * plane.columns);
    for (let r = 0; r < plane.rows; r += 1) {
      for (let c = 0; c < plane.columns; c += 1) plane.values[r * plane.columns + c] = plane.at(r, c);
    }
    return plane;
  }

  // The triangles of a plane of rows x columns samples, two per cell, and
  // each sample's row and column; made once for each shape.
  const planeMeshes = new Map();
  function mesh(rows, columns) {
    const key = `${rows} ${columns}`;
    if (!planeMeshes.has(key)) {
      const cells = (rows - 1) * (columns - 1);
      const i = new Int32Array(2 * cells), j = new Int32Array(2 * cells), k = new Int32Array(2 * cells);
      let t = 0;
      for (let r = 0; r + 1 < rows; r += 1) {
        for (let c = 0; c + 1 < columns; c += 1) {
          const n = r * columns + c;
          i[t] = n; j[t] = n + 1; k[t] = n + columns + 1; t += 1;
          i[t] = n; j[t] = n + columns + 1; k[t] = n + columns; t += 1;
        }
      }
      const rowOf = new Float64Array(rows * columns), columnOf = new Float64Array(rows * columns);
      for (let n = 0; n < rows * columns; n += 1) {
        rowOf[n] = Math.floor(n / columns);
        columnOf[n] = n % columns;
      }
      planeMeshes.set(key, { i, j, k, rowOf, columnOf });
    }
    return planeMeshes.get(key);
  }

  // Positions in grid steps placed through a grid's frame ({origin, axes},
  // figures/meshes/grid_frame.h), as the program places its surfaces'
  // vertices; a null (a break between contour segments) stays null.
  function placeThrough(frame, xs, ys, zs) {
    const [o, a, b, c] = [frame.origin, ...frame.axes];
    const out = [[], [], []];
    for (let n = 0; n < xs.length; n += 1) {
      const [i, j, k] = [xs[n], ys[n], zs[n]];
      for (let d = 0; d < 3; d += 1) out[d].push(i === null ? null : o[d] + i * a[d] + j * b[d] + k * c[d]);
    }
    return out;
  }

  // The grid steps (i, j, k) of a position placed through the frame.
  function gridStepsOf(frame, p) {
    const [a, b, c] = frame.axes;
    const q = [0, 1, 2].map((d) => p[d] - frame.origin[d]);
    const cross = (u, v) => [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];
    const dot = (u, v) => u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const volume = dot(a, cross(b, c));
    return [dot(q, cross(b, c)) / volume, dot(a, cross(q, c)) / volume, dot(a, cross(b, q)) / volume];
  }

  return { plane, mesh, contourSegments, placeThrough, gridStepsOf };
})();
