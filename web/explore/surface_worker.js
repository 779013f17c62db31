// The worker of the explore page: it runs the program's own surface code,
// compiled to WebAssembly (figures/meshes/wasm/surface_cuts.cpp), on one volume.
//
// Messages in:  {type: 'module', bytes}            the module's bytes
//               {type: 'volume', grid, values}     a Float64Array, x fastest; with
//                 grid.frame ({origin, axes} in bohr) the meshes come placed through it
//               {type: 'colour', grid, values}     the field colouring the
//                 surfaces: each mesh's values are then its values at the vertices
//               {type: 'cut', id, isomin, isomax, count, levels, caps, signed}
//                 cuts the stack's levels numbered in `levels` (and the caps)
// Messages out: {type: 'cut', id, levels: [{index, level, samplesAbove, mesh}], caps: mesh|null}
//                 samplesAbove: whether the samples at the level count above it
//               {type: 'failure', id, message}
// A mesh is {x, y, z, value: Float32Array, i, j, k: Uint32Array}, transferred.
'use strict';

let wasm = null;

const memory = () => wasm.memory.buffer;

function failureText() {
  const start = wasm.nerovix_failure();
  const bytes = new Uint8Array(memory(), start);
  let end = 0;
  while (bytes[end] !== 0) end += 1;
  return new TextDecoder().decode(bytes.subarray(0, end));
}

// Copies the mesh a cut left in the module's memory out of it.
function meshAt(view) {
  if (view === 0) throw new Error(failureText());
  const words = new Uint32Array(memory(), view, 9);
  const vertices = words[0];
  const triangles = words[1];
  const floats = (offset) => new Float32Array(memory(), offset, vertices).slice();
  const indices = (offset) => new Uint32Array(memory(), offset, triangles).slice();
  return {
    x: floats(words[2]), y: floats(words[3]), z: floats(words[4]), value: floats(words[5]),
    i: indices(words[6]), j: indices(words[7]), k: indices(words[8]),
  };
}

const transferables = (mesh) => [mesh.x, mesh.y, mesh.z, mesh.value, mesh.i, mesh.j, mesh.k].map((a) => a.buffer);

function start(bytes) {
  const imports = {
    env: { emscripten_notify_memory_growth() {} },
    wasi_snapshot_preview1: { proc_exit(status) { throw new Error(`the surface module stopped (${status})`); } },
  };
  wasm = new WebAssembly.Instance(new WebAssembly.Module(bytes), imports).exports;
  wasm._initialize();
}

function load(grid, values) {
  const at = wasm.nerovix_volume(grid.nptx, grid.npty, grid.layers);
  new Float64Array(memory(), at, values.length).set(values);
  if (grid.frame) wasm.nerovix_frame(...grid.frame.origin, ...grid.frame.axes.flat());
}

function loadColour(grid, values) {
  const at = wasm.nerovix_colour_volume(grid.nptx, grid.npty, grid.layers);
  new Float64Array(memory(), at, values.length).set(values);
}

function cut(request) {
  const count = wasm.nerovix_levels(request.isomin, request.isomax, request.count);
  if (count < 0) throw new Error(failureText());
  const levels = [];
  const transfer = [];
  for (const index of request.levels) {
    if (index >= count) continue;
    const mesh = meshAt(wasm.nerovix_cut_level(index));
    levels.push({ index, level: wasm.nerovix_level(index), samplesAbove: wasm.nerovix_samples_above(index) === 1, mesh });
    transfer.push(...transferables(mesh));
  }
  let caps = null;
  if (request.caps) {
    caps = meshAt(wasm.nerovix_cut_caps(request.isomin, request.isomax, request.count, request.signed ? 1 : 0));
    transfer.push(...transferables(caps));
  }
  return { message: { type: 'cut', id: request.id, levels, caps }, transfer };
}

self.onmessage = (event) => {
  const message = event.data;
  try {
    if (message.type === 'module') start(message.bytes);
    else if (message.type === 'volume') load(message.grid, message.values);
    else if (message.type === 'colour') loadColour(message.grid, message.values);
    else if (message.type === 'cut') {
      const { message: answer, transfer } = cut(message);
      self.postMessage(answer, transfer);
    }
  } catch (error) {
    self.postMessage({ type: 'failure', id: message.id, message: String(error && error.message || error) });
  }
};
