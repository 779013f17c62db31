// The explore page's workers: a few copies of surface_worker.js, each with
// the program's surface code compiled to WebAssembly and a copy of the
// field's volume, among which the levels of a cut are dealt out; and the
// cut the controls ask for, from the levels of now to the surfaces drawn.
'use strict';

window.nerovix = window.nerovix || {};

window.nerovix.exploreWorkers = function exploreWorkers(page, traces, sections, panel) {
  const { decodeBase64, numberText } = window.nerovix;
  const { explore, grid, state, levels, volumeOf, elementText } = page;
  const { scene } = traces;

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
    if (page.explore.colouring) {
      const values = volumeOf('colour');
      for (const worker of workers) worker.postMessage({ type: 'colour', grid, values });
    }
  }

  function loadField(fieldIndex) {
    if (loadedField === fieldIndex) return;
    const values = volumeOf(fieldIndex);
    for (const worker of workers) worker.postMessage({ type: 'volume', grid, values });
    loadedField = fieldIndex;
  }

  // The caps last cut, and what they depend on: the field and the range of
  // the levels, and for a signed field (capped on each level's own side of
  // zero) their number too.
  let cutCaps = null;
  const capsKey = () => `${state.field} ${levels().isomin} ${levels().isomax}${explore.signed ? ` ${levels().count}` : ''}`;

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
        caps: !keptCaps && n === capsWorker, signed: explore.signed,
      }));
    });
  }

  // Cuts and draws the surfaces of the levels of now; a change while a cut
  // is on its way is cut once that one is drawn.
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
        panel.status('Cutting surfaces...');
        const started = performance.now();
        const cut = await cutSurfaces();
        const cutMs = performance.now() - started;
        scene.surfaces = cut.levels.map((part, n) => traces.meshTrace(part.mesh, numberText(part.level), `level-${n}`));
        scene.levels = cut.levels.map((part) => part.level);
        scene.samplesAbove = cut.levels.map((part) => part.samplesAbove);
        const caps = cut.keptCaps || traces.meshTrace(cut.caps, 'caps', 'caps');
        cutCaps = { key: cut.key, trace: caps };
        scene.surfaces.push(caps);
        if (state.section.axis !== 'none') await sections.draw();
        else await traces.draw();
        panel.status(`${cut.levels.length} surfaces cut in ${Math.round(cutMs)} ms, ` +
          `drawn in ${Math.round(performance.now() - started - cutMs)} ms.`);
      } while (cutAgain);
    } catch (error) {
      panel.status(`The surfaces could not be cut: ${error.message}`);
    } finally {
      cutting = false;
    }
  }

  return {
    start() {
      startWorkers();
      loadField(0);
    },
    cut: requestCut,
    cutting: () => cutting,
  };
};
