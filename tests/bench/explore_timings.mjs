// explore_timings.mjs PAGE: times an explore page in headless Chromium
// (SwiftShader): the first picture, a change of a control (count, lowest,
// highest level) to the new picture drawn, a change of the z section, and
// the WebAssembly extraction of the page's levels in one worker. Prints
// one line per measure, in seconds or milliseconds, medians of 10 where
// repeated. Run by scripts/bench-explore, which sets NEROVIX_WEB_DIR.
import { dirname, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [pageFile] = process.argv.slice(2).map((page) => resolve(page));
if (!pageFile) {
  console.error('usage: explore_timings.mjs PAGE');
  process.exit(2);
}
process.env.NEROVIX_BROWSER_OUTPUT = dirname(pageFile);
const { countColouredPixels, launchBrowser } = await import('../browser/browser.mjs');

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const limitMs = 120000;
// The middle of the figure, right of the panel, clear of legend and colour bar.
const middle = { x: 500, y: 250, width: 450, height: 300 };

const browser = await launchBrowser();
try {
  const tab = await browser.context.newPage();
  await tab.setViewportSize({ width: 1200, height: 800 });
  const errors = [];
  tab.on('pageerror', (error) => errors.push(error.message));

  // First picture: from asking for the page to a screenshot with surfaces.
  const started = performance.now();
  await tab.goto(pathToFileURL(pageFile).href, { waitUntil: 'commit' });
  let firstPicture = null;
  while (performance.now() - started < limitMs) {
    let shot;
    try {
      shot = await tab.screenshot({ timeout: limitMs });
    } catch {
      await new Promise((done) => setTimeout(done, 50));
      continue;
    }
    const drawn = await countColouredPixels(browser.context, shot, middle);
    if (drawn.coloured > drawn.total * 0.02) {
      firstPicture = (performance.now() - started) / 1000;
      break;
    }
  }
  console.log(`first picture: ${firstPicture === null ? 'none' : `${firstPicture.toFixed(2)} s`}`);
  await tab.waitForFunction(() => document.body.dataset.ready === 'true', null, { timeout: limitMs });

  const drawnCount = () => tab.evaluate(() => Number(document.getElementById('figure').dataset.drawn));
  // Runs `act` (the last key of a change) and waits until the page has
  // drawn the answer and the browser has shown a frame of it; seconds.
  async function timed(act) {
    const before = await drawnCount();
    const t0 = performance.now();
    await act();
    await tab.waitForFunction((n) => Number(document.getElementById('figure').dataset.drawn) > n
      && !window.nerovixExplore.busy(), before, { timeout: limitMs });
    await tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    return (performance.now() - t0) / 1000;
  }
  async function typeAndCommit(name, value) {
    await tab.locator(`input[name="${name}"]`).click();
    await tab.keyboard.press('Control+A');
    await tab.keyboard.type(String(value));
    return timed(() => tab.keyboard.press('Tab'));
  }

  // The first cut also hands the volume to the workers: not counted.
  await typeAndCommit('count', 6);
  await typeAndCommit('count', 5);
  const changes = [
    ['count', 6], ['count', 5], ['isomin', 0.02], ['isomin', 0.01], ['isomax', 0.25],
    ['isomax', 0.3], ['count', 4], ['count', 5], ['isomin', 0.015], ['isomin', 0.01],
  ];
  const controlSeconds = [];
  for (const [name, value] of changes) controlSeconds.push(await typeAndCommit(name, value));
  console.log(`control change to new picture: median ${median(controlSeconds).toFixed(3)} s ` +
    `(min ${Math.min(...controlSeconds).toFixed(3)}, max ${Math.max(...controlSeconds).toFixed(3)})`);

  await tab.locator('select[name="section"]').selectOption('z');
  await tab.waitForFunction(() => window.nerovixExplore.sections().length === 2, null, { timeout: limitMs });
  await tab.locator('input[name="section-index"]').click();
  await tab.keyboard.press('Control+A');
  await tab.keyboard.type('40');
  await timed(() => tab.keyboard.press('Tab'));
  await tab.locator('input[name="section-index-slider"]').focus();
  const sectionSeconds = [];
  for (let n = 0; n < 10; n += 1) sectionSeconds.push(await timed(() => tab.keyboard.press('ArrowRight')));
  console.log(`z section change: median ${median(sectionSeconds).toFixed(3)} s ` +
    `(min ${Math.min(...sectionSeconds).toFixed(3)}, max ${Math.max(...sectionSeconds).toFixed(3)})`);

  // The page's own worker and module, one of them, cutting every level and the caps.
  const extraction = await tab.evaluate(async () => {
    const text = (id) => document.getElementById(id).textContent;
    const bytesOf = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const explore = JSON.parse(text('explore-json'));
    const values = new Float64Array(bytesOf(JSON.parse(text('volume-0')).bdata).buffer);
    const worker = new Worker(URL.createObjectURL(new Blob([text('surface-worker')], { type: 'text/javascript' })));
    worker.postMessage({ type: 'module', bytes: bytesOf(text('surface-cuts-wasm').trim()).buffer });
    worker.postMessage({ type: 'volume', grid: explore.grid, values });
    const field = explore.fields[0];
    const cut = (id) => new Promise((done) => {
      const t0 = performance.now();
      worker.onmessage = (event) => done({ ms: performance.now() - t0, triangles: event.data.levels.reduce((n, l) => n + l.mesh.i.length, 0) });
      worker.postMessage({ type: 'cut', id, isomin: field.isomin, isomax: field.isomax, count: field.count,
        levels: [...Array(field.count).keys()], caps: true });
    });
    await cut(-1);
    const times = [];
    let triangles = 0;
    for (let n = 0; n < 5; n += 1) {
      const result = await cut(n);
      times.push(result.ms);
      triangles = result.triangles;
    }
    worker.terminate();
    return { times, triangles, levels: field.count };
  });
  console.log(`WebAssembly extraction, one worker, ${extraction.levels} levels and caps: median ` +
    `${median(extraction.times).toFixed(0)} ms (${extraction.triangles} surface triangles)`);
  if (errors.length) console.log(`page errors: ${errors.join('; ')}`);
} finally {
  await browser.close();
}
