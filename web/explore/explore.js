// The explore page: the scene the program drew, a panel of controls beside
// it, and workers that re-cut the surfaces with the program's own code
// (figures/meshes/wasm, compiled to WebAssembly) whenever a control changes.
//
// The page carries, in script elements of their own:
//   figure-json        the scene as the program drew it: one mesh trace per
//                      level, the caps, then the overlays
//   explore-json       what the controls need (see figures/explore/explore_page.h)
//   volume-N           field N's samples, {"dtype": "f8", "bdata": base64}
//   surface-cuts-wasm  the module, base64
//   surface-worker     the worker's source
'use strict';

(() => {
  const figureElement = document.getElementById('figure');
  const elementText = (id) => document.getElementById(id).textContent;
  const figure = decodedArrays(JSON.parse(elementText('figure-json')));
  const explore = JSON.parse(elementText('explore-json'));
  const grid = explore.grid;
  const layerSize = grid.nptx * grid.npty;

  // ---- numbers -----------------------------------------------------------

  // The program's number text (base/number_text.h): shortest digits that
  // read back, positional from 1e-4 up to 1e16 with a digit after the point,
  // d.ddde±XX otherwise. Surface names and titles follow it.
  function numberText(value) {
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
  }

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

  // A number as the command line reads it back exactly.
  const commandNumber = (value) => String(value);

  // The browser's own decoder where it has one: tens of megabytes of a
  // volume decode in a fraction of the time of the loop below.
  function decodeBase64(text) {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let n = 0; n < binary.length; n += 1) bytes[n] = binary.charCodeAt(n);
    return bytes;
  }

  // ---- fields and their volumes --------------------------------------------

  const volumes = new Map();
  function volumeOf(fieldIndex) {
    if (!volumes.has(fieldIndex)) {
      const typed = JSON.parse(elementText(`volume-${fieldIndex}`));
      volumes.set(fieldIndex, typedArrayOf(Float64Array, decodeBase64(typed.bdata)));
    }
    return volumes.get(fieldIndex);
  }
  const valueAt = (values, k, i, j) => values[k * layerSize + i * grid.nptx + j];

  // ---- state -------------------------------------------------------------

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
  const levels = () => levelsOfField[state.field];
  const field = () => explore.fields[state.field];

  // ---- the panel -----------------------------------------------------------

  const panel = document.getElementById('controls');
  let controlNumber = 0;
  function element(tag, attributes = {}, children = []) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) {
      if (name === 'text') node.textContent = value;
      else node.setAttribute(name, value);
    }
    for (const child of children) node.append(child);
    return node;
  }
  function group(legend) {
    const set = element('fieldset', {}, [element('legend', { text: legend })]);
    panel.append(set);
    return set;
  }
  // A labelled control in its own row; returns the control.
  function row(parent, label, control) {
    controlNumber += 1;
    control.id = control.id || `control-${controlNumber}`;
    parent.append(element('div', { class: 'row' }, [element('label', { for: control.id, text: label }), control]));
    return control;
  }

  // A slider and a number field for one value, under one label (the slider
  // is named by it too). The slider runs over `steps` positions;
  // `toValue` and `toPosition` map between the two.
  function sliderAndNumber(parent, label, name, options) {
    const number = element('input', { type: 'number', name, step: 'any' });
    row(parent, label, number);
    const slider = element('input', {
      type: 'range', min: 0, max: options.steps, step: 1, name: `${name}-slider`, 'aria-label': `${label} slider`,
    });
    parent.append(element('div', { class: 'row slider' }, [slider]));
    const pair = {
      slider, number,
      set(value) {
        number.value = options.format(value);
        slider.value = String(options.toPosition(value));
      },
    };
    slider.addEventListener('input', () => {
      const value = options.toValue(Number(slider.value));
      number.value = options.format(value);
      options.changed(value);
    });
    number.addEventListener('change', () => {
      const value = Number(number.value);
      if (number.value.trim() === '' || !Number.isFinite(value)) return;
      slider.value = String(options.toPosition(value));
      options.changed(value);
    });
    return pair;
  }

  const levelSteps = 1000;
  // Slider positions of a level of the current field: linear, or by the
  // logarithm for a positive field when the switch is on.
  function levelScale() {
    const f = field();
    const logarithmic = levels().logScale && f.min > 0;
    const from = logarithmic ? Math.log(f.min) : f.min;
    const to = logarithmic ? Math.log(f.max) : f.max;
    const span = to - from || 1;
    return {
      toValue(position) {
        if (position <= 0) return f.min;
        if (position >= levelSteps) return f.max;
        const x = from + (span * position) / levelSteps;
        return Number((logarithmic ? Math.exp(x) : x).toPrecision(4));
      },
      toPosition(value) {
        const x = logarithmic ? Math.log(Math.max(value, f.min)) : value;
        return Math.min(levelSteps, Math.max(0, Math.round(((x - from) / span) * levelSteps)));
      },
    };
  }

  let fieldSelect = null;
  if (explore.fields.length > 1) {
    const set = group('Field');
    fieldSelect = row(set, 'Field', element('select', { name: 'field' }));
    explore.fields.forEach((f, n) => fieldSelect.append(element('option', { value: n, text: f.keyword })));
    fieldSelect.addEventListener('change', () => switchField(Number(fieldSelect.value)));
  }

  const surfaceSet = group('Surfaces');
  const countPair = sliderAndNumber(surfaceSet, 'Number of surfaces', 'count', {
    steps: 20,
    toValue: (position) => Math.max(1, position),
    toPosition: (value) => Math.min(20, Math.max(1, value)),
    format: (value) => String(value),
    changed(value) {
      const count = Math.round(value);
      if (count < 1) return;
      levels().count = count;
      requestCut();
    },
  });
  countPair.slider.min = 1;
  const lowestPair = sliderAndNumber(surfaceSet, 'Lowest level', 'isomin', {
    steps: levelSteps,
    toValue: (position) => levelScale().toValue(position),
    toPosition: (value) => levelScale().toPosition(value),
    format: commandNumber,
    changed(value) { levels().isomin = value; requestCut(); },
  });
  const highestPair = sliderAndNumber(surfaceSet, 'Highest level', 'isomax', {
    steps: levelSteps,
    toValue: (position) => levelScale().toValue(position),
    toPosition: (value) => levelScale().toPosition(value),
    format: commandNumber,
    changed(value) { levels().isomax = value; requestCut(); },
  });
  const logSwitch = row(surfaceSet, 'Logarithmic level sliders', element('input', { type: 'checkbox', name: 'log-scale' }));
  logSwitch.addEventListener('change', () => {
    levels().logScale = logSwitch.checked;
    lowestPair.set(levels().isomin);
    highestPair.set(levels().isomax);
  });
  const opacityPair = sliderAndNumber(surfaceSet, 'Opacity', 'opacity', {
    steps: 100,
    toValue: (position) => position / 100,
    toPosition: (value) => Math.round(Math.min(1, Math.max(0, value)) * 100),
    format: commandNumber,
    changed(value) { state.opacity = value; draw(); },
  });
  const capsSwitch = row(surfaceSet, 'Caps', element('input', { type: 'checkbox', name: 'caps' }));
  capsSwitch.checked = true;
  capsSwitch.addEventListener('change', () => { state.caps = capsSwitch.checked; draw(); });

  const sectionSet = group('Section');
  const sectionAxis = row(sectionSet, 'Section plane', element('select', { name: 'section' }));
  for (const [value, text] of [['none', 'none'], ['z', 'z layer'], ['x', 'x column'], ['y', 'y row']]) {
    sectionAxis.append(element('option', { value, text }));
  }
  const sectionLength = (axis) => (axis === 'x' ? grid.nptx : axis === 'y' ? grid.npty : grid.layers);
  const sectionPair = sliderAndNumber(sectionSet, 'Section index', 'section-index', {
    steps: 1,
    toValue: (position) => position,
    toPosition: (value) => value,
    format: (value) => String(value),
    changed(value) {
      const index = Math.round(value);
      if (index < 0 || index >= sectionLength(state.section.axis)) return;
      state.section.index = index;
      drawSection({ moved: true });
    },
  });
  function showSectionControls() {
    const axis = state.section.axis;
    const last = axis === 'none' ? 0 : sectionLength(axis) - 1;
    for (const control of [sectionPair.slider, sectionPair.number]) {
      control.disabled = axis === 'none';
      control.max = last;
      control.min = 0;
    }
    sectionPair.slider.step = 1;
    sectionPair.number.step = 1;
    state.section.index = Math.min(state.section.index, last);
    sectionPair.set(state.section.index);
  }
  sectionAxis.addEventListener('change', () => {
    state.section.axis = sectionAxis.value;
    showSectionControls();
    drawSection();
  });
  const pointerValue = element('output', { id: 'pointer-value', 'aria-live': 'polite' });
  sectionSet.append(element('div', { class: 'row' }, [element('span', { text: 'Under the pointer: ' }), pointerValue]));

  if (explore.overlays.length > 0) {
    const set = group('Overlays');
    explore.overlays.forEach((overlay, n) => {
      const box = row(set, overlay.label, element('input', { type: 'checkbox', name: overlay.option.replace(/^--/, '') }));
      box.checked = true;
      box.addEventListener('change', () => { state.overlays[n] = box.checked; draw(); });
    });
  }

  const commandSet = group('Command');
  const copyButton = element('button', { type: 'button', id: 'copy-command', text: 'Copy command' });
  commandSet.append(copyButton);
  const commandText = row(commandSet, 'The command of this picture',
    element('textarea', { id: 'command-text', readonly: '', rows: 6 }));
  copyButton.addEventListener('click', async () => {
    commandText.value = commandLine();
    commandText.select();
    try {
      await navigator.clipboard.writeText(commandText.value);
      statusLine.value = 'Command copied.';
    } catch {
      statusLine.value = 'Select the command and copy it.';
    }
  });

  const statusLine = element('output', { id: 'status', 'aria-live': 'polite' });
  panel.append(element('div', { class: 'row' }, [statusLine]));

  function showLevels() {
    countPair.set(levels().count);
    logSwitch.disabled = !(field().min > 0);
    logSwitch.checked = levels().logScale && field().min > 0;
    lowestPair.set(levels().isomin);
    highestPair.set(levels().isomax);
  }
  showLevels();
  opacityPair.set(state.opacity);
  sectionAxis.value = state.section.axis;
  showSectionControls();

  // ---- the command of the picture ------------------------------------------

  const shellWord = (word) => (/^[A-Za-z0-9_@%+=:,./-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`);

  function commandLine() {
    const order = [state.field, ...explore.fields.map((_, n) => n).filter((n) => n !== state.field)];
    // A volume file's one field may have no keyword.
    const keywords = order.map((n) => explore.fields[n].keyword).filter((keyword) => keyword !== '');
    const words = [...explore.command.start,
      ...(keywords.length > 0 ? ['--field', keywords.join(',')] : []),
      '--isosurfaces', String(levels().count),
      '--opacity', commandNumber(state.opacity),
      '--min', commandNumber(levels().isomin),
      '--max', commandNumber(levels().isomax)];
    explore.overlays.forEach((overlay, n) => { if (state.overlays[n]) words.push(overlay.option); });
    words.push(...explore.command.end, '--explore');
    const camera = figureElement._fullLayout && figureElement._fullLayout.scene.camera.eye;
    if (camera) words.push('--camera', [camera.x, camera.y, camera.z].map(commandNumber).join(','));
    if (state.section.axis !== 'none') words.push('--section', `${state.section.axis}:${state.section.index}`);
    return words.map(shellWord).join(' ');
  }

  // ---- traces --------------------------------------------------------------

  // Every trace has a name of its own for the figure script (its uid), so
  // that a trace keeps its WebGL object, and that object its buffers, when
  // the traces before it come and go: the caps stay the caps when the
  // number of levels changes.
  const surfaceTraceCount = explore.surface_traces;
  const surfaceUid = (n, count) => (n === count - 1 ? 'caps' : `level-${n}`);
  let surfaceTraces = figure.data.slice(0, surfaceTraceCount)
    .map((trace, n) => ({ ...trace, uid: surfaceUid(n, surfaceTraceCount) }));
  const overlayTraces = figure.data.slice(surfaceTraceCount).map((trace, n) => ({ ...trace, uid: `overlay-${n}` }));
  // The section plane's two traces, and what a moved plane shares with the
  // plane drawn when it can be redrawn in place: axis, field, colour range.
  let sectionTraces = [];
  let sectionKind = '';
  let drawnSectionKind = '';
  // The levels of the surfaces drawn, lowest first.
  let surfaceLevels = explore.fields[0].levels.slice();
  const layout = figure.layout;
  // Keeps the camera and zoom the user chose through every redraw.
  layout.uirevision = 'explore';
  layout.scene.uirevision = 'explore';

  function meshTrace(mesh, name, uid) {
    return {
      type: 'mesh3d', name, uid, x: mesh.x, y: mesh.y, z: mesh.z, i: mesh.i, j: mesh.j, k: mesh.k,
      intensity: mesh.value, coloraxis: 'coloraxis', opacity: state.opacity, flatshading: true,
      lighting: { facenormalsepsilon: 0 }, showlegend: false,
    };
  }

  // The surfaces' colour range and colour bar for levels `l`: the levels'
  // range; for a field with both signs drawn with --signed, a range
  // symmetric about zero as far as the larger magnitude of the levels, with
  // five ticks (figures/signed_colours.h).
  function colourAxisOf(l) {
    const colorbar = layout.coloraxis.colorbar;
    if (!explore.signed) return { cmin: l.isomin, cmax: l.isomax, colorbar: { ...colorbar, nticks: l.count + 2 } };
    const larger = Math.max(Math.abs(l.isomin), Math.abs(l.isomax));
    const limit = Number.isFinite(larger) && larger > 0 ? larger : 1;
    const ticks = [-limit, -limit / 2, 0, limit / 2, limit];
    return {
      cmin: -limit, cmax: limit,
      colorbar: { ...colorbar, tickmode: 'array', tickvals: ticks, ticktext: ticks.map(numberText) },
    };
  }

  function sceneTitle() {
    const l = levels();
    const slices = explore.title.slices === null ? '' : `${explore.title.slices} slices, `;
    const keyword = field().keyword === '' ? '' : `${field().keyword}, `;
    return `${explore.title.name}, ${slices}${l.count} isosurfaces, ${keyword}` +
      `Min=${numberText(l.isomin)} a.u., Max=${numberText(l.isomax)} a.u.`;
  }

  // Traces handed to the figure script are never changed afterwards: a
  // trace whose style changes is drawn as a new object, made once per style.
  const styled = new WeakMap();
  function styledTrace(base, style) {
    const last = styled.get(base);
    if (last && Object.keys(style).every((key) => last.style[key] === style[key])) return last.trace;
    const trace = { ...base, ...style };
    styled.set(base, { style, trace });
    return trace;
  }

  // The figure script rebuilds the WebGL buffers of every trace of a 3D
  // scene on any change, a few hundred milliseconds for the meshes of a big
  // volume. As its traces are never changed in place (above), a trace object
  // of the scene given the same trace again keeps its buffers, unless the
  // scene's scale changed: the script scales every position by the extent of
  // all data shown, which a section plane or an overlay switched on or off
  // changes. Without these internals (another version of the script) every
  // trace is rebuilt, as the script itself does.
  let meshBuffersInstalled = false;
  function keepUnchangedTraces() {
    const scene = figureElement._fullLayout && figureElement._fullLayout.scene && figureElement._fullLayout.scene._scene;
    if (!scene || !scene.traces) return;
    const scaleOf = (object) => String(object.scene && object.scene.dataScale);
    for (const object of Object.values(scene.traces)) {
      if (object.mesh && !meshBuffersInstalled) meshBuffersInstalled = window.nerovixMeshBuffers.install(object.mesh);
      if (object.nerovixKept || typeof object.update !== 'function') continue;
      const update = object.update.bind(object);
      object.nerovixInput = object.data && object.data._input;
      object.nerovixScale = scaleOf(object);
      object.update = (data) => {
        if (data._input === object.nerovixInput && scaleOf(object) === object.nerovixScale) return;
        object.nerovixInput = data._input;
        object.nerovixScale = scaleOf(object);
        update(data);
      };
      object.nerovixKept = true;
    }
  }

  // With every change the figure script draws, beside the picture, the
  // picture of which object lies under each pixel, for the pointer (its
  // pick pass): a second drawing of every surface. After a change that
  // waits until the pointer comes over the figure, so the new picture is
  // not held back by it.
  let pickingWaits = false;
  function deferPicking() {
    const scene = figureElement._fullLayout && figureElement._fullLayout.scene && figureElement._fullLayout.scene._scene;
    const glplot = scene && scene.glplot;
    if (!glplot || !Array.isArray(glplot.objects) || typeof glplot.update !== 'function') return false;
    for (const object of glplot.objects) {
      if (object.nerovixPicking || typeof object.drawPick !== 'function') continue;
      const drawPick = object.drawPick;
      object.drawPick = function drawPickUnlessWaiting(...rest) {
        return pickingWaits ? undefined : drawPick.apply(this, rest);
      };
      object.nerovixPicking = true;
    }
    return true;
  }
  function pickAgain() {
    if (!pickingWaits) return;
    pickingWaits = false;
    figureElement._fullLayout.scene._scene.glplot.update();
  }
  for (const kind of ['pointermove', 'pointerdown', 'wheel']) figureElement.addEventListener(kind, pickAgain, true);

  let drawCount = 0;
  let drawsInPlace = 0;
  let drawsWaiting = 0;
  let drawing = Promise.resolve();
  function drawn() {
    drawCount += 1;
    figureElement.dataset.drawn = String(drawCount);
  }
  // Puts a drawing in the queue, behind those before it; one that fails
  // does not hold up those behind it.
  function queueDrawing(step) {
    drawsWaiting += 1;
    const done = drawing.then(step).finally(() => { drawsWaiting -= 1; });
    drawing = done.catch(() => undefined);
    return done;
  }
  // Plots the scene of the state as it is when its turn in the queue of
  // drawings comes.
  function plotScene() {
    const l = levels();
    const last = surfaceTraces.length - 1;
    const surfaces = surfaceTraces.map((trace, n) => styledTrace(trace, {
      opacity: state.opacity, visible: n < last || state.caps,
    }));
    const overlays = overlayTraces.map((trace, t) => {
      const n = explore.overlays.findIndex((o) => t + surfaceTraceCount >= o.first && t + surfaceTraceCount < o.first + o.count);
      return styledTrace(trace, { visible: n < 0 || state.overlays[n] });
    });
    layout.title.text = sceneTitle();
    Object.assign(layout.coloraxis, colourAxisOf(l));
    const kind = sectionTraces.length > 0 ? sectionKind : '';
    const data = [...surfaces, ...overlays, ...sectionTraces];
    pickingWaits = deferPicking();
    return Plotly.react(figureElement, data, layout).then(() => {
      keepUnchangedTraces();
      deferPicking();
      drawnSectionKind = kind;
      drawn();
    });
  }
  function draw() {
    return queueDrawing(plotScene);
  }

  // ---- section planes --------------------------------------------------------

  const sectionPlanes = window.nerovixSectionPlanes;

  // Which side a sample at the level counts on, as figures/isosurface_levels
  // decides it for the surfaces, so the contour lines are the surfaces' own
  // crossings of the plane.
  function aboveTest(level) {
    const f = field();
    const below = Math.abs(level - f.min) > Math.abs(level - f.max);
    return below ? (v) => v > level : (v) => v >= level;
  }

  // The heat map's colours run over the surfaces' levels, so that moving
  // the plane keeps its colour bar; a single level is widened as the figure
  // script widens a colour axis.
  function sectionRange() {
    const l = levels();
    return l.isomin === l.isomax ? [l.isomin - 0.5, l.isomax + 0.5] : [l.isomin, l.isomax];
  }
  const sectionTitle = (axis, index) => `${axis} = ${index}`;

  // The plane's samples as a flat mesh coloured by its values (unshaded, so
  // its colours are the colour bar's), and the contour lines of the current
  // levels on it.
  function sectionTracesOf(axis, index) {
    const plane = sectionPlanes.plane(grid, axis, index, volumeOf(state.field));
    const mesh = sectionPlanes.mesh(plane.rows, plane.columns);
    const fixed = new Float64Array(plane.values.length).fill(index);
    const inSteps = axis === 'z' ? [mesh.columnOf, mesh.rowOf, fixed]
      : axis === 'x' ? [fixed, mesh.columnOf, mesh.rowOf] : [mesh.columnOf, fixed, mesh.rowOf];
    const [x, y, z] = grid.frame ? sectionPlanes.placeThrough(grid.frame, ...inSteps).map((a) => new Float64Array(a))
      : inSteps;
    const [cmin, cmax] = sectionRange();
    // Values beyond the range take its end colours (the figure script would
    // wrap them round its colour scale); the exact values go along as the
    // trace's own data.
    const colours = plane.values.map((v) => Math.min(cmax, Math.max(cmin, v)));
    const heatMap = {
      type: 'mesh3d', name: `section ${axis}=${index}`, uid: 'section-map', x, y, z, i: mesh.i, j: mesh.j, k: mesh.k,
      intensity: colours, customdata: plane.values, colorscale: 'Hot', cmin, cmax, flatshading: true,
      lighting: { ambient: 1, diffuse: 0, specular: 0, fresnel: 0, roughness: 1 }, showlegend: false,
      // Left of the surfaces' colour bar, clear of the legend.
      colorbar: { x: 0.9, xanchor: 'right', y: 0, yanchor: 'bottom', len: 0.45, title: { text: sectionTitle(axis, index) } },
      // The label rounds; the panel shows the exact value.
      hovertemplate: 'x %{x}, y %{y}, z %{z}<br>%{customdata}<extra></extra>',
    };
    const lines = { x: [], y: [], z: [], level: [] };
    for (const level of surfaceLevels) sectionPlanes.contourSegments(plane, level, aboveTest(level), lines);
    if (grid.frame) [lines.x, lines.y, lines.z] = sectionPlanes.placeThrough(grid.frame, lines.x, lines.y, lines.z);
    const contours = {
      type: 'scatter3d', mode: 'lines', name: `contours ${axis}=${index}`, uid: 'section-lines', x: lines.x, y: lines.y, z: lines.z,
      line: { color: lines.level, coloraxis: 'coloraxis', width: 4 }, connectgaps: false, showlegend: false,
      hoverinfo: 'skip',
    };
    return [heatMap, contours];
  }

  // Draws the section plane of the state. A plane moved along its axis
  // (`moved`) is redrawn in place when the plane drawn has the same axis,
  // field and colours; anything else goes through a whole redraw.
  function drawSection({ moved = false } = {}) {
    const { axis, index } = state.section;
    if (axis === 'none') {
      sectionTraces = [];
      pointerValue.value = '';
      return draw();
    }
    sectionTraces = sectionTracesOf(axis, index);
    sectionKind = `${axis} ${state.field} ${sectionTraces[0].cmin} ${sectionTraces[0].cmax}`;
    if (!moved) return draw();
    const [heatMap, contours] = sectionTraces;
    const kind = sectionKind;
    return queueDrawing(() => {
      // A plane moved again since is drawn by its own turn.
      if (sectionTraces[0] !== heatMap) return undefined;
      pickingWaits = deferPicking();
      const inPlace = kind === drawnSectionKind && window.nerovixTracesInPlace.redraw(figureElement, [
        { trace: heatMap, fields: { name: heatMap.name, x: heatMap.x, y: heatMap.y, z: heatMap.z, intensity: heatMap.intensity,
          customdata: heatMap.customdata } },
        { trace: contours, empty: contours.x.length === 0, fields: (drawnTrace) => ({
          name: contours.name, x: contours.x, y: contours.y, z: contours.z, _length: contours.x.length,
          line: { ...drawnTrace.line, color: contours.line.color },
        }) },
      ]);
      if (!inPlace) return plotScene();
      showSectionTitle(sectionTitle(axis, index));
      drawsInPlace += 1;
      drawn();
      return undefined;
    });
  }

  // The heat map's colour bar title, which names the plane, follows a plane
  // redrawn in place; the next whole redraw writes it from the trace.
  function showSectionTitle(text) {
    const titles = figureElement.querySelectorAll('.cbsection-map .cbtitle text');
    if (titles.length === 1) titles[0].textContent = text;
  }

  // ---- the workers -------------------------------------------------------------

  // Each worker holds a copy of the volume: a few, enough for the usual five levels.
  const poolSize = Math.max(1, Math.min(6, (navigator.hardwareConcurrency || 2) - 1));
  const workers = [];
  const answers = new Map();
  let nextId = 0;
  let loadedField = -1;

  function startWorkers() {
    const moduleBytes = decodeBase64(elementText('surface-cuts-wasm').trim());
    const workerSource = elementText('surface-worker');
    const workerUrl = URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' }));
    for (let n = 0; n < poolSize; n += 1) {
      const worker = new Worker(workerUrl);
      worker.onmessage = (event) => {
        const answer = answers.get(event.data.id);
        if (answer) answer.take(event.data);
      };
      worker.postMessage({ type: 'module', bytes: moduleBytes.slice().buffer });
      workers.push(worker);
    }
  }

  function loadField(fieldIndex) {
    if (loadedField === fieldIndex) return;
    const values = volumeOf(fieldIndex);
    for (const worker of workers) worker.postMessage({ type: 'volume', grid, values });
    loadedField = fieldIndex;
  }

  // The caps last cut, and what they depend on: the field and the range of
  // the levels, not their number.
  let cutCaps = null;
  const capsKey = () => `${state.field} ${levels().isomin} ${levels().isomax}`;

  // Cuts the current levels: the levels are dealt out to the workers, the
  // caps, unless those last cut still hold, go to the one with the fewest
  // levels.
  function cutSurfaces() {
    loadField(state.field);
    const l = levels();
    const key = capsKey();
    const keptCaps = cutCaps && cutCaps.key === key ? cutCaps.trace : null;
    // The module decides how many levels a count gives (a count below one
    // gives two, as the figure script has it); workers skip the numbers past
    // the last.
    const candidates = Math.max(2, l.count);
    const id = nextId;
    nextId += 1;
    const shares = workers.map(() => []);
    for (let q = 0; q < candidates; q += 1) shares[q % workers.length].push(q);
    const capsWorker = candidates % workers.length;
    return new Promise((resolve, reject) => {
      const parts = [];
      let waiting = workers.length;
      answers.set(id, {
        take(message) {
          if (message.type === 'failure') {
            answers.delete(id);
            reject(new Error(message.message));
            return;
          }
          parts.push(message);
          waiting -= 1;
          if (waiting > 0) return;
          answers.delete(id);
          const cutLevels = parts.flatMap((part) => part.levels).sort((a, b) => a.index - b.index);
          const capsPart = parts.find((part) => part.caps);
          resolve({ levels: cutLevels, caps: capsPart ? capsPart.caps : null, keptCaps, key });
        },
      });
      workers.forEach((worker, n) => worker.postMessage({
        type: 'cut', id, isomin: l.isomin, isomax: l.isomax, count: l.count, levels: shares[n],
        caps: !keptCaps && n === capsWorker,
      }));
    });
  }

  let cutting = false;
  let cutAgain = false;
  async function requestCut() {
    if (cutting) {
      cutAgain = true;
      return;
    }
    cutting = true;
    try {
      do {
        cutAgain = false;
        statusLine.value = 'Cutting surfaces...';
        const started = performance.now();
        const cut = await cutSurfaces();
        const cutMs = performance.now() - started;
        surfaceTraces = cut.levels.map((part, n) => meshTrace(part.mesh, numberText(part.level), `level-${n}`));
        surfaceLevels = cut.levels.map((part) => part.level);
        const caps = cut.keptCaps || meshTrace(cut.caps, 'caps', 'caps');
        cutCaps = { key: cut.key, trace: caps };
        surfaceTraces.push(caps);
        if (state.section.axis !== 'none') await drawSection();
        else await draw();
        statusLine.value = `${cut.levels.length} surfaces cut in ${Math.round(cutMs)} ms, ` +
          `drawn in ${Math.round(performance.now() - started - cutMs)} ms.`;
      } while (cutAgain);
    } catch (error) {
      statusLine.value = `The surfaces could not be cut: ${error.message}`;
    } finally {
      cutting = false;
    }
  }

  function switchField(fieldIndex) {
    state.field = fieldIndex;
    showLevels();
    requestCut();
  }

  // ---- start -------------------------------------------------------------------

  const config = {
    responsive: true,
    toImageButtonOptions: { format: 'png', scale: 4, filename: explore.picture_name },
  };
  // The figure script makes its mesh objects only as it draws a mesh, and
  // fills their buffers with its own loops then: it first draws one empty
  // mesh (the axes alone, nothing else to see), and the scene follows at
  // once into buffers the page fills (mesh_buffers.js).
  const emptyMesh = { type: 'mesh3d', uid: surfaceUid(0, surfaceTraceCount), x: [], y: [], z: [], i: [], j: [], k: [],
    showlegend: false };
  Plotly.newPlot(figureElement, [emptyMesh], layout, config).then(() => {
    keepUnchangedTraces();
    return draw();
  }).then(() => {
    figureElement.on('plotly_hover', (event) => {
      const point = event.points && event.points[0];
      if (!point) return;
      // The section's own sample, exact; in front of it, a surface's level.
      if (point.data.uid === 'section-map') {
        const placed = [point.x, point.y, point.z];
        const [j, i, k] = (grid.frame ? sectionPlanes.gridStepsOf(grid.frame, placed) : placed).map(Math.round);
        const value = valueAt(volumeOf(state.field), k, i, j);
        pointerValue.value = `x ${j}, y ${i}, z ${k}: ${String(value)}`;
      }
      else if (point.data.type === 'mesh3d') pointerValue.value = `the surface ${point.data.name}`;
    });
    // The volumes, the module and the worker's source follow this script in
    // the page: the workers start once the first picture is on the screen
    // (the figure script draws it in an animation frame) and the page is
    // read to its end, so that decoding the volume never holds it back.
    const start = () => {
      startWorkers();
      loadField(0);
      if (state.section.axis !== 'none') drawSection();
      statusLine.value = 'Ready.';
      document.body.dataset.ready = 'true';
    };
    const whenRead = () => {
      if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
      else setTimeout(start, 0);
    };
    requestAnimationFrame(() => requestAnimationFrame(whenRead));
  });

  // For the browser tests and the benchmark: the state and the current traces.
  window.nerovixExplore = {
    state, levels: levelsOfField, numberText, commandLine,
    surfaces: () => surfaceTraces,
    levelsDrawn: () => surfaceLevels,
    sections: () => sectionTraces,
    cut: requestCut,
    busy: () => cutting || drawsWaiting > 0,
    // How many section planes were redrawn in place; a whole redraw of the plane.
    drawsInPlace: () => drawsInPlace,
    redrawSection: () => drawSection(),
  };
})();
