// Fills the WebGL buffers of the figure script's mesh objects (plotly.js 4,
// its gl-mesh3d) with typed-array loops in place of the script's own, which
// pushes every number of every corner onto plain arrays and spends a few
// hundred milliseconds on the surfaces of a big volume. It takes the very
// configuration the figure script hands its mesh object and writes the same
// numbers into the same buffers; a configuration of any other kind (colours
// per vertex or cell, given normals, points or lines, an opacity scale) goes
// to the script's own code, as does every mesh when the script's internals
// are not those expected (another version).
'use strict';

window.nerovix = window.nerovix || {};

window.nerovix.meshBuffers = (() => {
  const triangleBuffers = ['trianglePositions', 'triangleColors', 'triangleUVs', 'triangleNormals', 'triangleIds'];
  const otherBuffers = ['pointPositions', 'pointColors', 'pointUVs', 'pointSizes', 'pointIds',
    'edgePositions', 'edgeColors', 'edgeUVs', 'edgeIds'];
  const unhandled = ['vertexNormals', 'cellNormals', 'vertexColors', 'cellColors', 'vertexUVs', 'cellUVs',
    'cellIntensity', 'pointSizes', 'opacityscale'];

  const isMeshObject = (mesh) => mesh && typeof mesh.update === 'function'
    && [...triangleBuffers, ...otherBuffers].every((name) => mesh[name] && typeof mesh[name].update === 'function');

  // The kind of configuration written here: triangles coloured by a value
  // per vertex between given bounds, shaded flat.
  function handled(config) {
    if (!config.useFacetNormals || typeof config.faceNormalsEpsilon !== 'number') return false;
    if (!config.vertexIntensity || !config.vertexIntensityBounds) return false;
    if (unhandled.some((name) => config[name] !== undefined && config[name] !== null)) return false;
    return config.cells.every((cell) => cell.length === 3);
  }

  const finite = (p) => Number.isFinite(p[0]) && Number.isFinite(p[1]) && Number.isFinite(p[2]);

  // The script's mesh update past its settings, for handled configurations.
  function writeTriangles(mesh, config) {
    const cells = config.cells;
    const positions = config.positions;
    const intensity = config.vertexIntensity;
    const lowest = +config.vertexIntensityBounds[0];
    const highest = +config.vertexIntensityBounds[1];
    const colour = config.meshColor || [1, 1, 1, 1];
    const alpha = colour.length === 3 ? mesh.opacity : colour[3] * mesh.opacity;
    const epsilon = config.faceNormalsEpsilon;

    mesh.cells = cells;
    mesh.positions = positions;
    mesh.intensity = intensity;
    mesh.pickVertex = true;
    const bounds = [[Infinity, Infinity, Infinity], [-Infinity, -Infinity, -Infinity]];
    for (const p of positions) {
      for (let axis = 0; axis < 3; axis += 1) {
        const v = p[axis];
        if (!Number.isFinite(v)) continue;
        bounds[0][axis] = Math.min(bounds[0][axis], v);
        bounds[1][axis] = Math.max(bounds[1][axis], v);
      }
    }
    mesh.bounds = bounds;

    const count = cells.length;
    const xyz = new Float32Array(9 * count);
    const colours = new Float32Array(12 * count);
    const uvs = new Float32Array(6 * count);
    const normals = new Float32Array(9 * count);
    const ids = new Uint32Array(3 * count);
    let triangles = 0;
    for (let c = 0; c < count; c += 1) {
      const cell = cells[c];
      const a = positions[cell[0]];
      const b = positions[cell[1]];
      const d = positions[cell[2]];
      // The face normal, from the corners in the cell's order.
      const u0 = b[0] - a[0], u1 = b[1] - a[1], u2 = b[2] - a[2];
      const w0 = d[0] - a[0], w1 = d[1] - a[1], w2 = d[2] - a[2];
      let n0 = u1 * w2 - u2 * w1, n1 = u2 * w0 - u0 * w2, n2 = u0 * w1 - u1 * w0;
      let length = n0 * n0 + n1 * n1 + n2 * n2;
      length = length > epsilon ? 1 / Math.sqrt(length) : 0;
      n0 *= length; n1 *= length; n2 *= length;
      if (!finite(a) || !finite(b) || !finite(d)) continue;
      // The corners in reverse order, as the script writes them.
      for (let corner = 0; corner < 3; corner += 1) {
        const vertex = cell[2 - corner];
        const p = positions[vertex];
        const at = 3 * triangles + corner;
        xyz[3 * at] = p[0]; xyz[3 * at + 1] = p[1]; xyz[3 * at + 2] = p[2];
        colours[4 * at] = colour[0]; colours[4 * at + 1] = colour[1]; colours[4 * at + 2] = colour[2];
        colours[4 * at + 3] = alpha;
        uvs[2 * at] = (intensity[vertex] - lowest) / (highest - lowest);
        normals[3 * at] = n0; normals[3 * at + 1] = n1; normals[3 * at + 2] = n2;
        ids[at] = c;
      }
      triangles += 1;
    }
    if (triangles > 0 && colour.length !== 3 && colour[3] < 1) mesh.hasAlpha = true;
    mesh.pointCount = 0;
    mesh.edgeCount = 0;
    mesh.triangleCount = triangles;
    for (const name of otherBuffers) mesh[name].update(name.endsWith('Ids') ? new Uint32Array(0) : []);
    mesh.trianglePositions.update(xyz.subarray(0, 9 * triangles));
    mesh.triangleColors.update(colours.subarray(0, 12 * triangles));
    mesh.triangleUVs.update(uvs.subarray(0, 6 * triangles));
    mesh.triangleNormals.update(normals.subarray(0, 9 * triangles));
    mesh.triangleIds.update(ids.subarray(0, 3 * triangles));
  }

  // Puts the typed-array loops in front of the update of the mesh objects'
  // prototype, once; `mesh` is one of them. The script's own update stays
  // at hand as `update.library`.
  function install(mesh) {
    if (!isMeshObject(mesh)) return false;
    const prototype = Object.getPrototypeOf(mesh);
    if (prototype.update.library) return true;
    const library = prototype.update;
    const update = function update(config) {
      if (!config || !config.cells || !config.positions || !handled(config)) return library.call(this, config);
      const settings = { ...config };
      delete settings.cells;
      delete settings.positions;
      library.call(this, settings);
      writeTriangles(this, config);
      return undefined;
    };
    update.library = library;
    prototype.update = update;
    return true;
  }

  return { install };
})();
