// The explore page's traces and their drawing: the surfaces, the overlays
// and the section plane's traces as the figure script gets them, the
// scene's title and colours for the levels of now, and the queue of
// drawings, with what keeps a redraw to the traces that changed.
'use strict';

window.nerovix = window.nerovix || {};

// The scene title for levels `l` of the field `keyword`, after `start`,
// the part the program wrote that no control changes, as scene_title()
// and volume_scene_title() of figures/scene write it.
window.nerovix.sceneTitle = function sceneTitle(start, l, keyword) {
  const { numberText } = window.nerovix;
  return `${start}, ${l.count} isosurfaces, ${keyword === '' ? '' : `${keyword}, `}` +
    `Min=${numberText(l.isomin)} a.u., Max=${numberText(l.isomax)} a.u.`;
};

// The surfaces' colour range and colour bar for levels `l`, beside the
// `colorbar` the program wrote, as figures/scene/mesh_surfaces.cpp writes
// them: the levels' range (for one level, widened by a half either side as
// the program widens it: the figure script would colour an empty range by
// the data's own range instead); for a field with both signs drawn with
// --signed, a range symmetric about zero as far as the larger magnitude of
// the levels, with five ticks (figures/colours/signed_colours.h).
window.nerovix.colourAxis = function colourAxis(signed, colorbar, l) {
  const { numberText } = window.nerovix;
  if (!signed) {
    const widening = l.isomin === l.isomax ? 0.5 : 0;
    return { cmin: l.isomin - widening, cmax: l.isomax + widening, colorbar: { ...colorbar, nticks: l.count + 2 } };
  }
  const larger = Math.max(Math.abs(l.isomin), Math.abs(l.isomax));
  const limit = Number.isFinite(larger) && larger > 0 ? larger : 1;
  const ticks = [-limit, -limit / 2, 0, limit / 2, limit];
  return {
    cmin: -limit, cmax: limit,
    colorbar: { ...colorbar, tickmode: 'array', tickvals: ticks, ticktext: ticks.map(numberText) },
  };
};

window.nerovix.exploreTraces = function exploreTraces(page) {
  const { meshBuffers, sceneTitle, colourAxis } = window.nerovix;
  const { explore, figure, figureElement, state, levels, field } = page;

  // Every trace has a name of its own for the figure script (its uid), so
  // that a trace keeps its WebGL object, and that object its buffers, when
  // the traces before it come and go: the caps stay the caps when the
  // number of levels changes.
  const surfaceTraceCount = explore.surface_traces;
  const surfaceUid = (n, count) => (n === count - 1 ? 'caps' : `level-${n}`);
  const overlayTraces = figure.data.slice(surfaceTraceCount).map((trace, n) => ({ ...trace, uid: `overlay-${n}` }));
  const scene = {
    surfaces: figure.data.slice(0, surfaceTraceCount).map((trace, n) => ({ ...trace, uid: surfaceUid(n, surfaceTraceCount) })),
    // The levels of the surfaces drawn, lowest first, and whether each
    // counts the samples at it above it (figures/meshes/isosurface_levels.h).
    levels: explore.fields[0].levels.slice(),
    samplesAbove: explore.fields[0].samples_above.slice(),
    // The section plane's two traces, and what a moved plane shares with
    // the plane drawn when it can be redrawn in place: axis, field, colour
    // range.
    sections: [],
    sectionKind: '',
    drawnSectionKind: '',
  };
  const layout = figure.layout;
  // Keeps the camera and zoom the user chose through every redraw.
  layout.uirevision = 'explore';
  layout.scene.uirevision = 'explore';

  // A surface the workers cut, in the style of the program's own surface
  // traces (the page's data carries it).
  function meshTrace(mesh, name, uid) {
    return {
      ...explore.surface_style, name, uid, x: mesh.x, y: mesh.y, z: mesh.z, i: mesh.i, j: mesh.j, k: mesh.k,
      intensity: mesh.value, opacity: state.opacity,
    };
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
    const drawnScene = figureElement._fullLayout && figureElement._fullLayout.scene && figureElement._fullLayout.scene._scene;
    if (!drawnScene || !drawnScene.traces) return;
    const scaleOf = (object) => String(object.scene && object.scene.dataScale);
    for (const object of Object.values(drawnScene.traces)) {
      if (object.mesh && !meshBuffersInstalled) meshBuffersInstalled = meshBuffers.install(object.mesh);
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
    const drawnScene = figureElement._fullLayout && figureElement._fullLayout.scene && figureElement._fullLayout.scene._scene;
    const glplot = drawnScene && drawnScene.glplot;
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
  // The next drawing's pick pass waits for the pointer.
  const holdPicking = () => { pickingWaits = deferPicking(); };

  let drawCount = 0;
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
    const last = scene.surfaces.length - 1;
    const surfaces = scene.surfaces.map((trace, n) => styledTrace(trace, {
      opacity: state.opacity, visible: n < last || state.caps,
    }));
    const overlays = overlayTraces.map((trace, t) => {
      const n = explore.overlays.findIndex((o) => t + surfaceTraceCount >= o.first && t + surfaceTraceCount < o.first + o.count);
      return styledTrace(trace, { visible: n < 0 || state.overlays[n] });
    });
    layout.title.text = sceneTitle(explore.title.start, l, field().keyword);
    // Surfaces coloured by a second field keep that field's scale.
    if (!explore.colouring) Object.assign(layout.coloraxis, colourAxis(explore.signed, layout.coloraxis.colorbar, l));
    const kind = scene.sections.length > 0 ? scene.sectionKind : '';
    const data = [...surfaces, ...overlays, ...scene.sections];
    holdPicking();
    return Plotly.react(figureElement, data, layout).then(() => {
      keepUnchangedTraces();
      deferPicking();
      scene.drawnSectionKind = kind;
      drawn();
    });
  }

  // The figure script makes its mesh objects only as it draws a mesh, and
  // fills their buffers with its own loops then: it first draws one empty
  // mesh (the axes alone, nothing else to see), and the scene follows at
  // once into buffers the page fills (mesh_buffers.js).
  function plotFirst(config) {
    const emptyMesh = { type: 'mesh3d', uid: surfaceUid(0, surfaceTraceCount), x: [], y: [], z: [], i: [], j: [], k: [],
      showlegend: false };
    return Plotly.newPlot(figureElement, [emptyMesh], layout, config).then(() => {
      keepUnchangedTraces();
      return queueDrawing(plotScene);
    });
  }

  return {
    scene,
    layout,
    meshTrace,
    plotFirst,
    queueDrawing,
    plotScene,
    draw: () => queueDrawing(plotScene),
    holdPicking,
    drawn,
    waiting: () => drawsWaiting > 0,
  };
};
