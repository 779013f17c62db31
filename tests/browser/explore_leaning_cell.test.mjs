// The explore page of a cell whose axes lean (a monoclinic box): drawn in
// bohr through the grid's frame, its re-cut surfaces are those the program's
// own --meshes page draws for the same levels, byte for byte, and its
// section planes stand on the grid's leaning planes.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { drawnSurfaces, openPage, pageJson, settled, shellWords, typeInto } from './explore_driver.mjs';

const viewer = process.env.NEROVIX_VIEWER;
const skip = !viewer || !existsSync(viewer) ? 'the program is not built in this tree' : false;

const counts = [10, 9, 8];
const steps = [[0.3, 0, 0], [0.05, 0.28, 0], [0.12, 0, 0.3]];  // bohr: b and c lean
const origin = [-1.2, -0.75, -0.5];
const value = (i, j, k) => {
  const p = [0, 1, 2].map((a) => (i - 4.6) * steps[0][a] + (j - 4.1) * steps[1][a] + (k - 3.4) * steps[2][a]);
  return Math.exp(-(p[0] ** 2 + p[1] ** 2 + p[2] ** 2));
};

function cubeText() {
  const lines = ['leaning blob', 'for the explore page', `    1 ${origin.join(' ')}`];
  for (let a = 0; a < 3; a += 1) lines.push(`    ${counts[a]} ${steps[a].join(' ')}`);
  lines.push('    8 0.0 0.06 0.025 -0.02');
  const values = [];
  for (let i = 0; i < counts[0]; i += 1) {
    for (let j = 0; j < counts[1]; j += 1) {
      for (let k = 0; k < counts[2]; k += 1) values.push(value(i, j, k).toPrecision(17));
    }
  }
  for (let n = 0; n < values.length; n += 6) lines.push(values.slice(n, n + 6).join(' '));
  return `${lines.join('\n')}\n`;
}

// The surface traces, as base64 of their arrays, of a page the program wrote.
function writtenSurfaces(file, count) {
  return pageJson(file).data.slice(0, count).map((trace) => {
    const arrays = {};
    for (const key of ['x', 'y', 'z', 'intensity', 'i', 'j', 'k']) arrays[key] = trace[key].bdata;
    return { name: trace.name, ...arrays };
  });
}

describe('explore page of a leaning cell', { skip }, () => {
  let browser;
  let work;
  let cube;
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'nerovix-explore-leaning-'));
    cube = join(work, 'lean.cube');
    writeFileSync(cube, cubeText());
    execFileSync(viewer, ['view', cube, '--isosurfaces', '3', '--opacity', '0.5', '--min', '0.4', '--max', '0.9',
      '--explore', '--html', '--no-show']);
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
    rmSync(work, { recursive: true, force: true });
  });

  test('re-cut surfaces equal the --meshes page\'s and a section stands on the leaning layer', async () => {
    const { page, errors } = await openPage(browser.context, join(work, 'lean.cube.html'));
    const frame = await page.evaluate(() => JSON.parse(document.getElementById('explore-json').textContent).grid.frame);
    assert.deepEqual(frame, { origin, axes: steps });

    await typeInto(page, 'isomin', 0.5);
    await settled(page);
    const drawn = await drawnSurfaces(page);
    assert.deepEqual(drawn.map((t) => t.name), ['0.5', '0.7', '0.9', 'caps']);
    await page.getByRole('button', { name: 'Copy command' }).click();
    const words = shellWords(await page.locator('#command-text').inputValue()).filter((w) => w !== '--explore');
    const meshes = join(work, 'meshes');
    mkdirSync(meshes);
    const copy = join(meshes, 'lean.cube');
    writeFileSync(copy, cubeText());
    execFileSync(viewer, ['view', copy, ...words.slice(3), '--meshes', '--html', '--no-show']);
    assert.deepEqual(drawn, writtenSurfaces(join(meshes, 'lean.cube.html'), drawn.length));

    await page.locator('select[name="section"]').focus();
    await page.keyboard.press('ArrowDown');  // none -> z layer
    await typeInto(page, 'section-index', 3);
    await settled(page);
    const corners = await page.evaluate(() => {
      const [heatMap] = window.nerovixExplore.sections();
      const last = heatMap.x.length - 1;
      return [[heatMap.x[0], heatMap.y[0], heatMap.z[0]], [heatMap.x[last], heatMap.y[last], heatMap.z[last]]];
    });
    // Grid points (0, 0, 3) and (9, 8, 3), placed through the axes.
    const placed = (i, j, k) => [0, 1, 2].map((a) => origin[a] + i * steps[0][a] + j * steps[1][a] + k * steps[2][a]);
    [placed(0, 0, 3), placed(9, 8, 3)].forEach((expected, n) => {
      expected.forEach((e, a) => assert.ok(Math.abs(corners[n][a] - e) < 1e-12, `corner ${n}: ${corners[n]}`));
    });
    assert.deepEqual(errors, []);
    await page.close();
  });
});
