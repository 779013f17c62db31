// The explore page of a volume file, written by `nerovix-viewer view
// FILE.cube --explore`: it works in grid steps as a project's does, a z
// section shows exactly the file's values in that layer, and "Copy command"
// names the volume file and, run as a command, makes the same surfaces.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { drawnSurfaces, openPage, settled, shellWords, typeInto, writtenFigure } from './explore_driver.mjs';

const viewer = process.env.NEROVIX_VIEWER;
const skip = !viewer || !existsSync(viewer) ? 'the program is not built in this tree' : false;

// Points along the cube's three axes, of different counts to show the order.
const counts = [9, 7, 6];
const steps = [0.3, 0.25, 0.2];  // bohr
const origin = [-1.2, -0.75, -0.5];
const value = (i, j, k) => Math.exp(-(((i - 4.2) * steps[0]) ** 2 + ((j - 3.1) * steps[1]) ** 2 + ((k - 2.4) * steps[2]) ** 2));

// A cube file: x slowest, z fastest, every digit written.
function cubeText() {
  const lines = ['blob', 'for the explore page', `    1 ${origin.join(' ')}`];
  for (let a = 0; a < 3; a += 1) lines.push(`    ${counts[a]} ${[0, 1, 2].map((b) => (a === b ? steps[a] : 0)).join(' ')}`);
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

describe('explore page of a volume file', { skip }, () => {
  let browser;
  let work;
  let cube;
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'nerovix-explore-cube-'));
    cube = join(work, 'blob.cube');
    writeFileSync(cube, cubeText());
    execFileSync(viewer, ['view', cube, '--isosurfaces', '3', '--opacity', '0.5', '--min', '0.4', '--max', '0.9',
      '--atoms', '--explore', '--html', '--no-show']);
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
    rmSync(work, { recursive: true, force: true });
  });

  test('a z section shows the layer\'s values, and "Copy command" names the file and makes the same surfaces', async () => {
    const { page, errors } = await openPage(browser.context, join(work, 'blob.cube.html'));
    assert.equal(await page.evaluate(() => document.getElementById('figure')._fullLayout.title.text),
      'blob.cube, 3 isosurfaces, Min=0.4 a.u., Max=0.9 a.u.');
    // The atom at its grid steps: (0.06 + 1.2) / 0.3, (0.025 + 0.75) / 0.25, (-0.02 + 0.5) / 0.2.
    const atom = await page.evaluate(() => document.getElementById('figure')._fullData
      .filter((t) => t.name === 'O1').map((t) => [t.x[0], t.y[0], t.z[0]])[0]);
    [4.2, 3.1, 2.4].forEach((expected, a) => assert.ok(Math.abs(atom[a] - expected) < 1e-12, `O1 at ${atom}`));

    await page.locator('select[name="section"]').focus();
    await page.keyboard.press('ArrowDown');  // none -> z layer
    await typeInto(page, 'section-index', 3);
    await settled(page);
    const section = await page.evaluate(() => {
      const [heatMap] = window.nerovixExplore.sections();
      return { name: heatMap.name, values: Array.from(heatMap.customdata) };
    });
    assert.equal(section.name, 'section z=3');
    const layer = [];
    for (let j = 0; j < counts[1]; j += 1) {
      const row = [];
      for (let i = 0; i < counts[0]; i += 1) row.push(Number(value(i, j, 3).toPrecision(17)));
      layer.push(row);
    }
    assert.deepEqual(section.values, layer.flat(), 'the heat map holds the file\'s numbers');

    await typeInto(page, 'isomin', 0.5);
    await settled(page);
    await page.getByRole('button', { name: 'Copy command' }).click();
    const words = shellWords(await page.locator('#command-text').inputValue());
    assert.deepEqual(words.slice(0, 3), ['nerovix-viewer', 'view', cube]);
    assert.ok(!words.includes('--field') && !words.includes('--slices'), words.join(' '));
    assert.deepEqual(words.slice(words.indexOf('--section'), words.indexOf('--section') + 2), ['--section', 'z:3']);
    const drawn = await drawnSurfaces(page);
    execFileSync(viewer, [...words.slice(1), '--html', '--no-show']);
    assert.deepEqual(drawn.map((t) => t.name), ['0.5', '0.7', '0.9', 'caps']);
    assert.deepEqual(drawn, writtenFigure(join(work, 'blob.cube.html')).surfaces);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
