// Driving an explore page written by the program: opening it, waiting for
// its workers, typing into its controls, and reading its surfaces back, as
// drawn and as written into the page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

// The words of a command line as a POSIX shell splits them (plain words and
// single quotes, which is all "Copy command" writes).
export function shellWords(text) {
  const words = [];
  let word = null;
  for (let n = 0; n < text.length; n += 1) {
    const c = text[n];
    if (c === ' ') {
      if (word !== null) words.push(word);
      word = null;
    } else if (c === '\'') {
      const end = text.indexOf('\'', n + 1);
      word = (word || '') + text.slice(n + 1, end);
      n = end;
    } else if (c === '\\') {
      word = (word || '') + text[n + 1];
      n += 1;
    } else {
      word = (word || '') + c;
    }
  }
  if (word !== null) words.push(word);
  return words;
}

export async function openPage(context, file) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pathToFileURL(file).href);
  await page.waitForFunction(() => document.body.dataset.ready === 'true', null, { timeout: 60000 });
  return { page, errors };
}

export async function settled(page) {
  await page.waitForFunction(() => !window.nerovixExplore.busy(), null, { timeout: 30000 });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

export async function typeInto(page, name, value) {
  await page.locator(`input[name="${name}"]`).click();
  await page.keyboard.press('Control+A');
  await page.keyboard.type(String(value));
  await page.keyboard.press('Tab');
}

// The bytes of the surface traces drawn, as base64, beside their names.
export const drawnSurfaces = (page) => page.evaluate(() => window.nerovixExplore.surfaces().map((trace) => {
  const base64 = (typed) => {
    const bytes = new Uint8Array(typed.buffer, typed.byteOffset, typed.byteLength);
    let binary = '';
    for (let n = 0; n < bytes.length; n += 1) binary += String.fromCharCode(bytes[n]);
    return btoa(binary);
  };
  const arrays = {};
  for (const key of ['x', 'y', 'z', 'intensity', 'i', 'j', 'k']) arrays[key] = base64(trace[key]);
  return { name: trace.name, ...arrays };
}));

// The JSON of the script element `id` of a page the program wrote.
export function pageJson(file, id = 'figure-json') {
  const html = readFileSync(file, 'utf8');
  const start = html.indexOf(`id="${id}">`) + `id="${id}">`.length;
  return JSON.parse(html.slice(start, html.indexOf('</script>', start)));
}

// The colour axis a page gives its coloured surfaces: the explore page's
// `coloraxis`, the plain page's `coloraxis2`.
export const colourAxisOf = (layout) => {
  const { colorscale, cmin, cmax, colorbar } = layout.coloraxis2 || layout.coloraxis;
  return { colorscale, cmin, cmax, title: colorbar.title };
};

// The surface traces a page written by the program opens with.
export function writtenFigure(file) {
  const figure = pageJson(file);
  const count = pageJson(file, 'explore-json').surface_traces;
  return {
    surfaces: figure.data.slice(0, count).map((trace) => {
      const arrays = {};
      for (const key of ['x', 'y', 'z', 'intensity', 'i', 'j', 'k']) arrays[key] = trace[key].bdata;
      return { name: trace.name, ...arrays };
    }),
    layout: figure.layout,
  };
}

// The traces whose WebGL positions are not their data scaled as the scene
// scales it now (the figure script scales every position by the extent of
// all data shown): uids, with the first position that is off.
export const misplacedTraces = (page) => page.evaluate(() => {
  const scene = document.getElementById('figure')._fullLayout.scene._scene;
  const scale = scene.dataScale;
  const off = [];
  for (const [uid, object] of Object.entries(scene.traces)) {
    const positions = object.mesh ? object.mesh.positions : object.dataPoints;
    if (!positions || !object.data || object.data.visible !== true) continue;
    for (let n = 0; n < positions.length; n += 1) {
      const wanted = ['x', 'y', 'z'].map((axis, a) => object.data[axis][n] * scale[a]);
      if (wanted.some((v) => !Number.isFinite(v))) continue;
      if (wanted.some((v, a) => Math.abs(v - positions[n][a]) > 1e-9 * Math.max(1, Math.abs(v)))) {
        off.push({ uid, n, wanted, drawn: positions[n] });
        break;
      }
    }
  }
  return off;
});

// A coloured explore page at `pageFile`, re-cut by `c.recut`: a surface is
// cut, its colour axis is the plain page's (`plainAxis`) titled `c.title`,
// and the command its "Copy command" writes (through `c.again`) makes the
// program write the same surfaces.
export async function checkColouredRecut(context, viewer, pageFile, plainAxis, c) {
  const { page, errors } = await openPage(context, pageFile);
  await c.recut(page);
  await settled(page);
  const drawn = await drawnSurfaces(page);
  const drawnAxis = colourAxisOf(await page.evaluate(() => document.getElementById('figure').layout));
  assert.ok(drawn.some((t) => t.name !== 'caps' && t.intensity.length > 0), 'a surface is cut');
  const words = shellWords(await page.evaluate(() => window.nerovixExplore.commandLine()));
  // The program's page for the levels of now opens with its own cut.
  execFileSync(viewer, [...c.again(words), '--html', '--no-show']);
  assert.deepEqual(drawn, writtenFigure(pageFile).surfaces);
  assert.equal(drawnAxis.title.text, c.title);
  assert.deepEqual(drawnAxis, plainAxis);
  assert.deepEqual(errors, []);
  await page.close();
}
