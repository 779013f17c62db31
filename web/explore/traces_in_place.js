// Redraws some traces of a 3D scene (plotly.js 4) without a whole
// Plotly.react: each trace's WebGL object is handed the full trace it was
// last drawn from, with the changed data in place of the old, and the scene
// draws once. A react goes over every trace of the scene (defaults, colour
// bars, axes) and costs more than the drawing of a section plane; a moved
// section changes the data of its own two traces and nothing else.
//
// Only data that needs no new defaults may change this way (coordinates,
// values, names, arrays of the same kind as before); anything else goes
// through Plotly.react. The figure's own record (its data and full data)
// is brought up to date too, so that the pointer's labels and the next
// react start from what is drawn.
'use strict';

window.nerovix = window.nerovix || {};

window.nerovix.tracesInPlace = (() => {
  // `changes`: [{ trace, fields, empty }], the new input trace (with the uid
  // of a drawn trace), the full trace's fields it changes, or a function of
  // the full trace drawn that gives them, and whether it draws nothing (the
  // script keeps no object for such a trace, and one not drawn before stays
  // so). Returns false, and changes nothing, when the figure script's
  // internals are not those expected or a trace that draws is not drawn.
  function redraw(figureElement, changes) {
    const fullLayout = figureElement._fullLayout;
    const scene = fullLayout && fullLayout.scene && fullLayout.scene._scene;
    if (!scene || !scene.traces || !scene.glplot || typeof scene.glplot.redraw !== 'function') return false;
    if (!Array.isArray(figureElement.data) || !Array.isArray(figureElement._fullData)) return false;
    const plans = [];
    for (const { trace, fields, empty } of changes) {
      const object = scene.traces[trace.uid];
      const index = figureElement._fullData.findIndex((full) => full.uid === trace.uid);
      if (!object && empty) continue;
      if (!object || !object.data || typeof object.update !== 'function' || index < 0) return false;
      if (!figureElement.data[index] || figureElement.data[index].uid !== trace.uid) return false;
      plans.push({ object, index, trace, fields });
    }
    for (const { object, index, trace, fields } of plans) {
      const changed = typeof fields === 'function' ? fields(object.data) : fields;
      const full = { ...object.data, ...changed, _input: trace };
      full._fullInput = full;
      object.update(full);
      figureElement._fullData[index] = full;
      figureElement.data[index] = trace;
    }
    scene.glplot.redraw();
    return true;
  }

  return { redraw };
})();
