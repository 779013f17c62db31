// The labels of the scene page's markers as a person first sees them: the
// program run on MgO's cell and on benzene through the stand-in `properties`,
// every overlay on, each page opened in the browser. No two drawn labels
// overlap, each name is drawn once, and the labels left out are counted on
// standard error.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { closeFigure, framesDrawn, launchBrowser, openFigure } from './browser.mjs';

const viewer = process.env.NEROVIX_VIEWER;
const sourceDir = process.env.NEROVIX_SOURCE_DIR;
const standIn = viewer ? join(dirname(viewer), 'tools') : '';
const skip = !viewer || !existsSync(viewer) || !existsSync(join(standIn, 'properties'))
  ? 'the program and its stand-in are not built in this tree' : false;

const overlays = ['--atoms', '--bcps', '--bond-paths', '--rcps', '--ccps'];

// A project of the example's calculation, its maps made by the stand-in.
function project(work, example, box) {
  const calc = join(work, `${example}${box[1]}`);
  mkdirSync(calc, { recursive: true });
  copyFileSync(join(sourceDir, 'examples', example, 'fort.9'), join(calc, 'fort.9'));
  execFileSync(viewer, ['setup', calc, '--properties', standIn, '--slices', '20', '--x', ...box, '--y', ...box,
    '--z', box[0], box[1], '--maps', 'all', '--name', 'labels'], { stdio: 'pipe' });
  const dir = join(calc, readdirSync(calc).find((name) => name.startsWith('pl2d_20_')));
  execFileSync(viewer, ['status', dir, '--wait'], { stdio: 'pipe' });
  return dir;
}

// The drawn labels: each annotation's text and the box of its background,
// as the browser laid them out.
const drawnLabels = (page) => page.evaluate(() => [...document.querySelectorAll('.annotation-scene')].map((a) => {
  const r = a.querySelector('rect.bg').getBoundingClientRect();
  return { text: a.textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
}));

const markerNames = (page) => page.evaluate(() => document.getElementById('figure')._fullData
  .filter((t) => t.type === 'scatter3d' && t.mode === 'markers').map((t) => t.name));

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// Each label names a marker, no name twice, no two drawn boxes overlap.
function checkApart(labels, names) {
  const texts = labels.map((l) => l.text);
  assert.equal(new Set(texts).size, texts.length, `a name drawn twice: ${texts}`);
  for (const text of texts) assert.ok(names.has(text), `${text} names no marker`);
  for (let a = 0; a < labels.length; a += 1) {
    assert.ok(labels[a].right > labels[a].left, `${labels[a].text} is drawn`);
    for (let b = a + 1; b < labels.length; b += 1) {
      assert.ok(!overlap(labels[a], labels[b]), `${labels[a].text} over ${labels[b].text}`);
    }
  }
}

describe('labels of the scene page', { skip }, () => {
  let browser;
  let work;
  const projects = {};
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'nerovix-labels-'));
    projects.mgo = project(work, 'mgo', ['-2.2', '2.2', '0.1']);
    projects.benzene = project(work, 'benzene', ['-5', '5', '0.2']);
    // Three cells a side: more markers than free places near them.
    projects.mgoWide = project(work, 'mgo', ['-6.4', '6.4', '0.2']);
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
    rmSync(work, { recursive: true, force: true });
  });

  const cases = [
    ['mgo', '0,20,0', 'MgO from the side'], ['mgo', '0,0,20', 'MgO from above'],
    ['mgo', '1,1,1', 'MgO along a diagonal'], ['mgoWide', '0,20,0', 'three cells of MgO a side'],
    ['benzene', '0,0,20', 'benzene from above'], ['benzene', '0,20,0', 'benzene from the side'],
  ];
  for (const [example, camera, name] of cases) {
    test(`${name}: labels apart, each name once, the left out counted`, async () => {
      const dir = projects[example];
      const run = spawnSync(viewer, ['view', dir, '--field', 'SURFRHOO', '--slices', '20', '--isosurfaces', '3',
        '--opacity', '0.5', '--min', '0.05', '--max', '0.3', ...overlays, '--camera', camera, '--html', '--no-show'],
      { encoding: 'utf8' });
      assert.equal(run.status, 0, run.stderr);
      const file = join(dir, readdirSync(dir).find((f) => f.endsWith('_SURFRHOO.html')));

      const page = await browser.context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.goto(pathToFileURL(file).href);
      await page.waitForFunction(() => window.nerovixAfterplots > 0, null, { timeout: 60000 });
      await framesDrawn(page);
      const labels = await drawnLabels(page);
      const markers = await markerNames(page);
      await page.close();
      assert.deepEqual(errors, []);

      const names = new Set(markers);
      assert.ok(names.size > 8, `${names.size} named markers`);
      checkApart(labels, names);
      const left = names.size - labels.length;
      if (example === 'mgoWide') assert.ok(left > 0, 'some labels find no place');
      assert.ok(labels.length >= names.size / 2, `${labels.length} of ${names.size} names labelled`);
      const note = run.stderr.match(/: (\d+) labels? left out, with no free place near the marker/);
      if (left === 0) assert.equal(note, null, run.stderr);
      else assert.equal(Number(note && note[1]), left, run.stderr);
    });
  }

  // A volume file's scene, whose axes run in bohr: psi4's water, seen along z.
  test('water.cube.html: every label apart, on the axes in bohr', async () => {
    const figure = await openFigure(browser.context, 'water.cube.html');
    const labels = await drawnLabels(figure.page);
    const names = new Set(await markerNames(figure.page));
    await closeFigure(figure);
    assert.ok(names.size >= 5, `${[...names]}`);
    assert.equal(labels.length, names.size);
    checkApart(labels, names);
  });
});
