// The basin surfaces of --basin-surfaces on the explore page: a fixed
// translucent trace after the overlays that stays through a re-cut, placed
// in the page's frame (grid steps for a project and for a volume file whose
// axes run along x, y and z, bohr for one whose axes lean), at the vertices
// of the scene page the program writes for the same run.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { openPage, pageJson, settled, typeInto } from './explore_driver.mjs';

const viewer = process.env.NEROVIX_VIEWER;
const sourceDir = process.env.NEROVIX_SOURCE_DIR;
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

// The "<atom> basin" trace of a page the program wrote, its arrays decoded.
function writtenBasin(file, atom) {
  const trace = pageJson(file).data.find((t) => t.name === `${atom} basin`);
  assert.ok(trace, `no trace "${atom} basin" in ${file}`);
  const decoded = {};
  for (const key of ['x', 'y', 'z', 'i', 'j', 'k']) {
    const bytes = Buffer.from(trace[key].bdata, 'base64');
    const Type = trace[key].dtype === 'f4' ? Float32Array : Uint32Array;
    decoded[key] = Array.from(new Type(bytes.buffer, bytes.byteOffset, bytes.byteLength / 4));
  }
  return decoded;
}

// A volume file of the blob on `axes`: the file, the options of its run,
// and where the scene page's vertices fall on the explore page.
function volumeFile(work, name, axes, inSteps) {
  const cube = join(work, `${name}.cube`);
  writeFileSync(cube, cubeText(axes));
  return {
    target: cube,
    options: ['--isosurfaces', '3', '--min', '0.6', '--max', '0.9'],
    page: () => `${cube}.html`,
    placed: (v, a) => (inSteps ? (v - origin[a]) / axes[a][a] : v),
  };
}

// A slice height as a map run prints it, with four digits: "-3.780E+00".
function printedHeight(s) {
  const [mantissa, exponent] = ((-2.0 + (4.0 * s) / 100.0) / 0.529177210903).toExponential(3).toUpperCase().split('E');
  const e = Number(exponent);
  return `${mantissa}E${e < 0 ? '-' : '+'}${String(Math.abs(e)).padStart(2, '0')}`;
}

// The MgO slab's project with one Gaussian on its first Mg, at the origin:
// 66 x 66 points of 0.1 Å from -5 Å, heights of -2 to 2 Å in 21 slices.
function gaussianProject(work) {
  const dir = join(work, 'project');
  mkdirSync(join(dir, 'trho'), { recursive: true });
  copyFileSync(join(sourceDir, 'tests/fixtures/trho.out'), join(dir, 'trho/trho.out'));
  for (let s = 0; s <= 100; s += 5) {
    const name = `slice${String(s).padStart(3, '0')}`;
    mkdirSync(join(dir, name), { recursive: true });
    const z = -2.0 + (4.0 * s) / 100.0;
    const rows = ['DSAA', '66 66', '-5 1.5', '-5 1.5', '0 1'];
    for (let i = 0; i < 66; i += 1) {
      const row = [];
      for (let j = 0; j < 66; j += 1) {
        const x = -5 + 0.1 * j;
        const y = -5 + 0.1 * i;
        row.push(Math.exp(-(x * x + y * y + z * z) / (2 * 0.2 * 0.2)).toPrecision(17));
      }
      rows.push(row.join(' '));
    }
    writeFileSync(join(dir, name, 'SURFRHOO.DAT'), `${rows.join('\n')}\n`);
    if (s === 0 || s === 100) {
      copyFileSync(join(sourceDir, `tests/fixtures/pl2d_${name}.out`), join(dir, name, 'pl2d.out'));
    } else {
      const h = printedHeight(s);
      writeFileSync(join(dir, name, 'pl2d.out'), ` MAP RUN\n COORD.,AT. N., CELL OF ATOMS A,B,C : 0.000E+00  0.000E+00 ${h}      0      0     0     0\n`
        + `                                      1.890E+00  0.000E+00 ${h}      0      0     0     0\n`
        + `                                      0.000E+00  1.890E+00 ${h}      0      0     0     0\n`
        + ` ORIGIN AT ( AU; SYSTEM REF. FRAME) : 0.000E+00  0.000E+00 ${h}\n`);
    }
  }
  return {
    target: dir,
    options: ['--field', 'SURFRHOO', '--slices', '20', '--isosurfaces', '3', '--opacity', '0.5', '--min', '0.6',
      '--max', '0.9', '--atoms'],
    page: () => join(dir, readdirSync(dir).find((f) => f.endsWith('.html'))),
    placed: (v) => v,
  };
}

const cases = [
  { name: 'a volume file, axes along x, y and z: grid steps', atom: 'O1',
    make: (work) => volumeFile(work, 'straight', [[0.3, 0, 0], [0, 0.25, 0], [0, 0, 0.2]], true) },
  { name: 'a volume file, leaning axes: bohr', atom: 'O1',
    make: (work) => volumeFile(work, 'leaning', [[0.3, 0, 0], [0.1, 0.25, 0], [0, 0, 0.2]], false) },
  { name: 'a project: grid steps', atom: 'Mg1', make: gaussianProject },
];

describe('basin surfaces on the explore page', { skip }, () => {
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
      const run = c.make(work);
      const basins = ['--basins', '--vacuum', '0.5', '--basin-surfaces', c.atom, '--html', '--no-show'];
      execFileSync(viewer, ['view', run.target, ...run.options, ...basins], { stdio: 'pipe' });
      const scene = writtenBasin(run.page(), c.atom);
      execFileSync(viewer, ['view', run.target, ...run.options, ...basins, '--explore'], { stdio: 'pipe' });
      const written = writtenBasin(run.page(), c.atom);

      const { page, errors } = await openPage(browser.context, run.page());
      await typeInto(page, 'isomin', 0.7);
      await settled(page);
      const drawn = await page.evaluate((name) => {
        const figure = document.getElementById('figure');
        const names = figure._fullData.map((t) => t.name);
        const trace = figure._fullData.find((t) => t.name === name);
        if (!trace) return { names };
        const arrays = { names, visible: trace.visible, opacity: trace.opacity, last: names.at(-1) };
        for (const key of ['x', 'y', 'z', 'i', 'j', 'k']) arrays[key] = Array.from(trace[key]);
        return arrays;
      }, `${c.atom} basin`);
      assert.ok(drawn.x, `no trace "${c.atom} basin" after the re-cut: ${drawn.names.join(', ')}`);
      assert.ok(drawn.names.includes('0.7'), `the levels were not re-cut: ${drawn.names.join(', ')}`);
      assert.equal(drawn.visible, true);
      assert.equal(drawn.opacity, 0.3);
      assert.equal(drawn.last, `${c.atom} basin`, 'after the overlays');
      for (const key of ['x', 'y', 'z', 'i', 'j', 'k']) assert.deepEqual(drawn[key], written[key], key);

      // The scene page's surface in bohr, in the explore page's frame.
      assert.deepEqual(drawn.i, scene.i);
      assert.ok(scene.x.length > 30, `${scene.x.length} vertices`);
      ['x', 'y', 'z'].forEach((key, a) => {
        const expected = scene[key].map((v) => run.placed(v, a));
        const off = drawn[key].findIndex((v, n) => Math.abs(v - expected[n]) > 1e-5);
        assert.equal(off, -1, `${key}[${off}]: ${drawn[key][off]}, not ${expected[off]}`);
      });
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
