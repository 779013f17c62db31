// The basin surfaces of --basin-surfaces on the explore page of a volume
// file: a fixed translucent trace after the overlays that stays through a
// re-cut, placed in the page's frame: in grid steps for a cell whose axes
// run along x, y and z, in bohr for one whose axes lean, at the vertices of
// the scene page the program writes for the same file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { openPage, settled, typeInto } from './explore_driver.mjs';

const viewer = process.env.NEROVIX_VIEWER;
const skip = !viewer || !existsSync(viewer) ? 'the program is not built in this tree' : false;

const counts = [9, 7, 6];
const origin = [-1.2, -0.75, -0.5];
const value = (p) => Math.exp(-((p[0] - 0.06) ** 2 + (p[1] - 0.025) ** 2 + (p[2] + 0.02) ** 2));

// A cube of one oxygen in a Gaussian blob on `axes` (bohr).
function cubeText(axes) {
  const at = (i, j, k) => [0, 1, 2].map((c) => origin[c] + i * axes[0][c] + j * axes[1][c] + k * axes[2][c]);
  const lines = ['blob', 'for the basins', `    1 ${origin.join(' ')}`];
  for (let a = 0; a < 3; a += 1) lines.push(`    ${counts[a]} ${axes[a].join(' ')}`);
  lines.push('    8 0.0 0.06 0.025 -0.02');
  const values = [];
  for (let i = 0; i < counts[0]; i += 1) {
    for (let j = 0; j < counts[1]; j += 1) {
      for (let k = 0; k < counts[2]; k += 1) values.push(value(at(i, j, k)).toPrecision(17));
    }
  }
  for (let n = 0; n < values.length; n += 6) lines.push(values.slice(n, n + 6).join(' '));
  return `${lines.join('\n')}\n`;
}

// The "O1 basin" trace of a page the program wrote, its arrays decoded.
function writtenBasin(file) {
  const html = readFileSync(file, 'utf8');
  const start = html.indexOf('id="figure-json">') + 'id="figure-json">'.length;
  const figure = JSON.parse(html.slice(start, html.indexOf('</script>', start)));
  const trace = figure.data.find((t) => t.name === 'O1 basin');
  assert.ok(trace, `no trace "O1 basin" in ${file}`);
  const decoded = {};
  for (const key of ['x', 'y', 'z', 'i', 'j', 'k']) {
    const bytes = Buffer.from(trace[key].bdata, 'base64');
    const Type = trace[key].dtype === 'f4' ? Float32Array : Uint32Array;
    decoded[key] = Array.from(new Type(bytes.buffer, bytes.byteOffset, bytes.byteLength / 4));
  }
  return decoded;
}

const cases = [
  { name: 'axes along x, y and z: grid steps', axes: [[0.3, 0, 0], [0, 0.25, 0], [0, 0, 0.2]], inSteps: true },
  { name: 'leaning axes: bohr', axes: [[0.3, 0, 0], [0.1, 0.25, 0], [0, 0, 0.2]], inSteps: false },
];

describe('basin surfaces on the explore page of a volume file', { skip }, () => {
  let browser;
  let work;
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'nerovix-explore-basins-'));
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
    rmSync(work, { recursive: true, force: true });
  });

  for (const c of cases) {
    test(`${c.name}: the basin stays through a level change, at the scene page's vertices`, async () => {
      const cube = join(work, `${c.inSteps ? 'straight' : 'leaning'}.cube`);
      writeFileSync(cube, cubeText(c.axes));
      const basins = ['--basins', '--vacuum', '0.5', '--basin-surfaces', 'O1', '--html', '--no-show'];
      execFileSync(viewer, ['view', cube, ...basins], { stdio: 'pipe' });
      const scene = writtenBasin(`${cube}.html`);
      execFileSync(viewer, ['view', cube, ...basins, '--explore', '--isosurfaces', '3', '--min', '0.6', '--max', '0.9'],
        { stdio: 'pipe' });
      const written = writtenBasin(`${cube}.html`);

      const { page, errors } = await openPage(browser.context, `${cube}.html`);
      await typeInto(page, 'isomin', 0.7);
      await settled(page);
      const drawn = await page.evaluate(() => {
        const figure = document.getElementById('figure');
        const names = figure._fullData.map((t) => t.name);
        const trace = figure._fullData.find((t) => t.name === 'O1 basin');
        if (!trace) return { names };
        const arrays = { names, visible: trace.visible, opacity: trace.opacity, last: names.at(-1) };
        for (const key of ['x', 'y', 'z', 'i', 'j', 'k']) arrays[key] = Array.from(trace[key]);
        return arrays;
      });
      assert.ok(drawn.x, `no trace "O1 basin" after the re-cut: ${drawn.names.join(', ')}`);
      assert.ok(drawn.names.includes('0.7'), `the levels were not re-cut: ${drawn.names.join(', ')}`);
      assert.equal(drawn.visible, true);
      assert.equal(drawn.opacity, 0.3);
      assert.equal(drawn.last, 'O1 basin', 'after the overlays');
      for (const key of ['x', 'y', 'z', 'i', 'j', 'k']) assert.deepEqual(drawn[key], written[key], key);

      // The scene page's surface in bohr, in the explore page's frame.
      assert.deepEqual(drawn.i, scene.i);
      assert.ok(scene.x.length > 30, `${scene.x.length} vertices`);
      ['x', 'y', 'z'].forEach((key, a) => {
        const expected = c.inSteps ? scene[key].map((v) => (v - origin[a]) / c.axes[a][a]) : scene[key];
        const off = drawn[key].findIndex((v, n) => Math.abs(v - expected[n]) > 1e-5);
        assert.equal(off, -1, `${key}[${off}]: ${drawn[key][off]}, not ${expected[off]}`);
      });
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
