// The explore page's data, read once: the scene the program drew, what the
// controls need, the fields' volumes, and the state of the controls, shared
// by the page's other scripts (explore_panel.js, explore_command.js,
// explore_traces.js, explore_sections.js, explore_workers.js, explore.js).
//
// The page carries, in script elements of their own:
//   figure-json        the scene as the program drew it: one mesh trace per
//                      level, the caps, then the overlays
//   explore-json       what the controls need (see figures/explore/explore_page.h)
//   volume-N           field N's samples, {"dtype": "f8", "bdata": base64}
//   volume-colour      the samples of the field colouring the surfaces, when
//                      the page's data has `colouring`
//   surface-cuts-wasm  the module, base64
//   surface-worker     the worker's source
'use strict';

window.nerovix = window.nerovix || {};

// The program's number text (base/number_text.h): shortest digits that
// read back, positional from 1e-4 up to 1e16 with a digit after the point,
// d.ddde±XX otherwise. Surface names and titles follow it.
window.nerovix.numberText = function numberText(value) {
  if (Number.isNaN(value)) return 'nan';
  const sign = value < 0 || Object.is(value, -0) ? '-' : '';
  const magnitude = Math.abs(value);
  if (magnitude === Infinity) return `${sign}inf`;
  if (magnitude === 0) return `${sign}0.0`;
  if (magnitude >= 1e-4 && magnitude < 1e16) {
    const text = String(magnitude);
    return sign + (text.includes('.') ? text : `${text}.0`);
  }
  const [mantissa, exponent] = magnitude.toExponential().split('e');
  const digits = exponent.replace(/^[+-]/, '');
  return `${sign}${mantissa}e${exponent[0] === '-' ? '-' : '+'}${digits.length < 2 ? '0' : ''}${digits}`;
};

// A number as the command line reads it back exactly.
window.nerovix.commandNumber = (value) => String(value);

// The browser's own decoder where it has one: tens of megabytes of a
// volume decode in a fraction of the time of the loop below.
window.nerovix.decodeBase64 = function decodeBase64(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let n = 0; n < binary.length; n += 1) bytes[n] = binary.charCodeAt(n);
  return bytes;
};

window.nerovix.exploreData = function exploreData() {
  const { decodeBase64 } = window.nerovix;
  const elementText = (id) => document.getElementById(id).textContent;

  function typedArrayOf(Type, bytes) {
    return new Type(bytes.buffer, bytes.byteOffset, bytes.byteLength / Type.BYTES_PER_ELEMENT);
  }

  // The figure's arrays come as {dtype, bdata}, which the figure script
  // decodes from base64 again on every redraw: decoded once, here. Arrays
  // of more than one dimension (a shape) are left to it.
  function decodedArrays(value) {
    const types = { f8: Float64Array, f4: Float32Array, i4: Int32Array, u4: Uint32Array, i2: Int16Array,
      u2: Uint16Array, i1: Int8Array, u1: Uint8Array };
    if (Array.isArray(value)) return value.map(decodedArrays);
    if (value === null || typeof value !== 'object') return value;
    if (typeof value.bdata === 'string' && types[value.dtype] && value.shape === undefined) {
      return typedArrayOf(types[value.dtype], decodeBase64(value.bdata));
    }
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, decodedArrays(item)]));
  }

  const figure = decodedArrays(JSON.parse(elementText('figure-json')));
  const explore = JSON.parse(elementText('explore-json'));
  const grid = explore.grid;
  const layerSize = grid.nptx * grid.npty;

  // Each field's samples, decoded when first asked for.
  const volumes = new Map();
  function volumeOf(fieldIndex) {
    if (!volumes.has(fieldIndex)) {
      const typed = JSON.parse(elementText(`volume-${fieldIndex}`));
      volumes.set(fieldIndex, typedArrayOf(Float64Array, decodeBase64(typed.bdata)));
    }
    return volumes.get(fieldIndex);
  }
  const valueAt = (values, k, i, j) => values[k * layerSize + i * grid.nptx + j];

  // A positive field over more than two decades (a density, with its cusps
  // at the nuclei) opens with logarithmic level sliders.
  const levelsOfField = explore.fields.map((field) => ({
    count: field.count, isomin: field.isomin, isomax: field.isomax, logScale: field.min > 0 && field.max / field.min > 100,
  }));
  const state = {
    field: 0,
    opacity: explore.opacity,
    caps: true,
    section: { axis: explore.section ? explore.section.axis : 'none', index: explore.section ? explore.section.index : 0 },
    overlays: explore.overlays.map(() => true),
  };

  return {
    figureElement: document.getElementById('figure'),
    elementText,
    figure,
    explore,
    grid,
    volumeOf,
    valueAt,
    state,
    levelsOfField,
    // The levels and the field the controls show now.
    levels: () => levelsOfField[state.field],
    field: () => explore.fields[state.field],
  };
};
