// The explore page's section plane: the plane of the state as a heat map
// with the contour lines of the surfaces' levels on it (section_planes.js
// holds their geometry), drawn in place when it only moved along its axis.
'use strict';

window.nerovix = window.nerovix || {};

window.nerovix.exploreSections = function exploreSections(page, traces, panel) {
  const { sectionPlanes, tracesInPlace } = window.nerovix;
  const { explore, grid, state, levels, volumeOf, figureElement } = page;
  const { scene } = traces;
  let drawsInPlace = 0;

  // Which side a sample at the level counts on, as the program decided it
  // for the surfaces, so the contour lines are the surfaces' own crossings
  // of the plane.
  const aboveTest = (level, samplesAbove) => (samplesAbove ? (v) => v >= level : (v) => v > level);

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
    scene.levels.forEach((level, n) => {
      sectionPlanes.contourSegments(plane, level, aboveTest(level, scene.samplesAbove[n]), explore.face_joins, lines);
    });
    if (grid.frame) [lines.x, lines.y, lines.z] = sectionPlanes.placeThrough(grid.frame, lines.x, lines.y, lines.z);
    const contours = {
      type: 'scatter3d', mode: 'lines', name: `contours ${axis}=${index}`, uid: 'section-lines', x: lines.x, y: lines.y, z: lines.z,
      line: { color: lines.level, coloraxis: 'coloraxis', width: 4 }, connectgaps: false, showlegend: false,
      hoverinfo: 'skip',
    };
    return [heatMap, contours];
  }

  // The heat map's colour bar title, which names the plane, follows a plane
  // redrawn in place; the next whole redraw writes it from the trace.
  function showSectionTitle(text) {
    const titles = figureElement.querySelectorAll('.cbsection-map .cbtitle text');
    if (titles.length === 1) titles[0].textContent = text;
  }

  // Draws the section plane of the state. A plane moved along its axis
  // (`moved`) is redrawn in place when the plane drawn has the same axis,
  // field and colours; anything else goes through a whole redraw.
  function drawSection({ moved = false } = {}) {
    const { axis, index } = state.section;
    if (axis === 'none') {
      scene.sections = [];
      panel.pointerValue('');
      return traces.draw();
    }
    scene.sections = sectionTracesOf(axis, index);
    scene.sectionKind = `${axis} ${state.field} ${scene.sections[0].cmin} ${scene.sections[0].cmax}`;
    if (!moved) return traces.draw();
    const [heatMap, contours] = scene.sections;
    const kind = scene.sectionKind;
    return traces.queueDrawing(() => {
      // A plane moved again since is drawn by its own turn.
      if (scene.sections[0] !== heatMap) return undefined;
      traces.holdPicking();
      const inPlace = kind === scene.drawnSectionKind && tracesInPlace.redraw(figureElement, [
        { trace: heatMap, fields: { name: heatMap.name, x: heatMap.x, y: heatMap.y, z: heatMap.z, intensity: heatMap.intensity,
          customdata: heatMap.customdata } },
        { trace: contours, empty: contours.x.length === 0, fields: (drawnTrace) => ({
          name: contours.name, x: contours.x, y: contours.y, z: contours.z, _length: contours.x.length,
          line: { ...drawnTrace.line, color: contours.line.color },
        }) },
      ]);
      if (!inPlace) return traces.plotScene();
      showSectionTitle(sectionTitle(axis, index));
      drawsInPlace += 1;
      traces.drawn();
      return undefined;
    });
  }

  return {
    draw: drawSection,
    // How many section planes were redrawn in place.
    drawsInPlace: () => drawsInPlace,
  };
};
