// A project's explore page with --colour-by and --nci: the surfaces a worker
// re-cuts in grid steps carry the second field's values at their vertices
// exactly as the program's scene page of the same levels does, under the
// same colour bar, and "Copy command" asks for the same colouring again.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { checkColouredRecut, colourAxisOf, pageJson, typeInto } from './explore_driver.mjs';

const viewer = process.env.NEROVIX_VIEWER;
const sourceDir = process.env.NEROVIX_SOURCE_DIR;
const skip = !viewer || !existsSync(viewer) ? 'the program is not built in this tree' : false;

const nptx = 15;
const npty = 12;
const slices = [];
for (let s = 0; s <= 100; s += 5) slices.push(s);

// Two atoms' densities with a weak contact between them, in bohr: the plot
// window's steps are 0.1 Å, the slices 0.2 Å apart. Between the atoms s
// falls to zero, inside the box's faces and below --nci-rho.
const bohr = 1 / 0.529177210903;
function density(k, i, j) {
  const p = [0.1 * bohr * j, 0.1 * bohr * i, 0.2 * bohr * k];
  const atom = (z) => 0.1 * Math.exp(-((p[0] - 1.32) ** 2 + (p[1] - 1.04) ** 2 + (p[2] - z) ** 2));
  return atom(2.53) + atom(5.03);
}

function gridFileText(k) {
  const lines = ['DSAA', `${nptx} ${npty}`, '0 1', '0 1', '0 1'];
  for (let i = 0; i < npty; i += 1) {
    const row = [];
    for (let j = 0; j < nptx; j += 1) row.push(density(k, i, j).toPrecision(17));
    for (let c = 0; c < nptx; c += 8) lines.push(row.slice(c, c + 8).join(' '));
  }
  return `${lines.join('\n')}\n`;
}

// A number as the map runs print it: 1.234E+00.
function fortranNumber(value) {
  const [mantissa, exponent] = value.toExponential(3).split('e');
  const power = Number(exponent);
  return `${mantissa}E${power < 0 ? '-' : '+'}${String(Math.abs(power)).padStart(2, '0')}`;
}

function writeProject(dir) {
  const lowest = readFileSync(join(sourceDir, 'tests/fixtures/pl2d_slice000.out'), 'utf8');
  mkdirSync(join(dir, 'trho'), { recursive: true });
  copyFileSync(join(sourceDir, 'tests/fixtures/trho.out'), join(dir, 'trho/trho.out'));
  slices.forEach((s, k) => {
    const slice = join(dir, `slice${String(s).padStart(3, '0')}`);
    mkdirSync(slice, { recursive: true });
    // Every slice's map output, at its height: evenly spaced, as --colour-by
    // and --nci need.
    const heightText = fortranNumber(-3.779 + (7.558 * s) / 100);
    writeFileSync(join(slice, 'pl2d.out'), lowest.replaceAll('-3.779E+00', heightText.padStart(10)));
    writeFileSync(join(slice, 'SURFRHOO.DAT'), gridFileText(k));
  });
}

describe('explore page of a project\'s coloured surfaces', { skip }, () => {
  let browser;
  let work;
  let project;
  let cube;
  const start = () => ['view', project, '--field', 'SURFRHOO', '--slices', '20', '--opacity', '1'];
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'nerovix-explore-project-colour-'));
    project = join(work, 'project');
    writeProject(project);
    // The project's own density as a volume on its grid colours its surfaces.
    cube = join(work, 'rho.cube');
    execFileSync(viewer, [...start(), '--isosurfaces', '1', '--min', '0.01', '--max', '0.01', '--cube', cube,
      '--no-show']);
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
    rmSync(work, { recursive: true, force: true });
  });

  const cases = [
    { name: '--colour-by', options: () => ['--colour-by', cube, '--isosurfaces', '2', '--min', '0.005', '--max', '0.02'],
      recut: async (page) => typeInto(page, 'isomin', 0.008), title: 'rho.cube (a.u.)',
      again: (words) => {
        assert.deepEqual(words.slice(words.indexOf('--colour-by'), words.indexOf('--colour-by') + 2), ['--colour-by', cube]);
        return words.slice(1);
      } },
    { name: '--nci', options: () => ['--nci', '--isosurfaces', '1', '--min', '0.01', '--max', '0.01'], recut: async (page) => typeInto(page, 'isomin', 0.45),
      title: 'sign(λ₂)ρ (a.u.)',
      again: (words) => {
        assert.deepEqual(words.slice(words.indexOf('--nci-s'), words.indexOf('--nci-s') + 2), ['--nci-s', '0.475']);
        // A project's run still names its field and levels.
        assert.deepEqual(words.slice(words.indexOf('--field'), words.indexOf('--field') + 2), ['--field', 'SURFRHOO']);
        return words.slice(1);
      } },
  ];
  for (const c of cases) {
    test(`${c.name}: re-cut surfaces carry the program's values at their vertices, under the field's colour bar`, async () => {
      const pageFile = join(project, ' MgO_SURFRHOO.html');
      execFileSync(viewer, [...start(), ...c.options(), '--html', '--no-show']);
      const plainAxis = colourAxisOf(pageJson(pageFile).layout);
      execFileSync(viewer, [...start(), ...c.options(), '--explore', '--html', '--no-show']);
      await checkColouredRecut(browser.context, viewer, pageFile, plainAxis, c);
    });
  }
});
