// The explore page: the scene the program drew, a panel of controls beside
// it, and workers that re-cut the surfaces with the program's own code
// (figures/meshes/wasm, compiled to WebAssembly) whenever a control changes.
// The page's scripts run in order, each adding its part to `window.nerovix`;
// this one, the last, joins the parts and draws the first picture.
'use strict';

(() => {
  const nerovix = window.nerovix;
  const page = nerovix.exploreData();
  const { explore, state, figureElement } = page;

  // The panel's changes reach the parts made after it.
  let traces = null;
  let sections = null;
  let workers = null;
  const commandLine = nerovix.exploreCommand(page);
  function switchField(fieldIndex) {
    state.field = fieldIndex;
    panel.showLevels();
    workers.cut();
  }
  const panel = nerovix.explorePanel(page, {
    cut: () => workers.cut(),
    draw: () => traces.draw(),
    drawSection: (options) => sections.draw(options),
    switchField,
    commandLine,
  });
  traces = nerovix.exploreTraces(page);
  sections = nerovix.exploreSections(page, traces, panel);
  workers = nerovix.exploreWorkers(page, traces, sections, panel);

  const config = {
    responsive: true,
    toImageButtonOptions: { format: 'png', scale: 4, filename: explore.picture_name },
  };
  traces.plotFirst(config).then(() => {
    figureElement.on('plotly_hover', (event) => {
      const point = event.points && event.points[0];
      if (!point) return;
      // The section's own sample, exact; in front of it, a surface's level.
      if (point.data.uid === 'section-map') {
        const placed = [point.x, point.y, point.z];
        const { frame } = page.grid;
        const [j, i, k] = (frame ? nerovix.sectionPlanes.gridStepsOf(frame, placed) : placed).map(Math.round);
        const value = page.valueAt(page.volumeOf(state.field), k, i, j);
        panel.pointerValue(`x ${j}, y ${i}, z ${k}: ${String(value)}`);
      }
      else if (point.data.type === 'mesh3d') panel.pointerValue(`the surface ${point.data.name}`);
    });
    // The volumes, the module and the worker's source follow the page's
    // scripts: the workers start once the first picture is on the screen
    // (the figure script draws it in an animation frame) and the page is
    // read to its end, so that decoding the volume never holds it back.
    const start = () => {
      workers.start();
      if (state.section.axis !== 'none') sections.draw();
      panel.status('Ready.');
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
    state, levels: page.levelsOfField, numberText: nerovix.numberText, commandLine,
    surfaces: () => traces.scene.surfaces,
    levelsDrawn: () => traces.scene.levels,
    sections: () => traces.scene.sections,
    cut: () => workers.cut(),
    busy: () => workers.cutting() || traces.waiting(),
    // How many section planes were redrawn in place; a whole redraw of the plane.
    drawsInPlace: () => sections.drawsInPlace(),
    redrawSection: () => sections.draw(),
  };
})();
