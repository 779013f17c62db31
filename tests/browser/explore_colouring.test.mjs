// The explore page of surfaces coloured by a second field (--colour-by) and
// of the NCI surface (--nci): the surfaces a worker re-cuts carry the second
// field's values at their vertices exactly as the program writes them for
// the same levels, and the colour bar is the field's, as on the plain page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { checkColouredRecut, colourAxisOf, pageJson, typeInto } from './explore_driver.mjs';

const viewer = process.env.NEROVIX_VIEWER;
const skip = !viewer || !existsSync(viewer) ? 'the program is not built in this tree' : false;

const counts = [14, 12, 11];
const steps = [0.3, 0.25, 0.28];  // bohr
const origin = [-2.0, -1.4, -1.5];
const at = (i, j, k) => [origin[0] + i * steps[0], origin[1] + j * steps[1], origin[2] + k * steps[2]];
const gaussian = (p, centre, width) => Math.exp(-((p[0] - centre[0]) ** 2 + (p[1] - centre[1]) ** 2 + (p[2] - centre[2]) ** 2) / width);
// Two atoms' densities with a weak interaction between them, and a
// potential of both signs across the box.
const density = (p) => 0.03 * gaussian(p, [-1.2, 0, 0], 1.5) + 0.024 * gaussian(p, [1.1, 0.1, 0], 1.5);
const potential = (p) => 0.2 * p[0] - 0.05 * p[1] * p[2];

function cubeText(field) {
  const lines = ['field', 'for the explore page', `    2 ${origin.join(' ')}`];
  for (let a = 0; a < 3; a += 1) lines.push(`    ${counts[a]} ${[0, 1, 2].map((b) => (a === b ? steps[a] : 0)).join(' ')}`);
  lines.push('    8 0.0 -1.2 0.0 0.0', '    1 0.0 1.1 0.1 0.0');
  const values = [];
  for (let i = 0; i < counts[0]; i += 1) {
    for (let j = 0; j < counts[1]; j += 1) {
      for (let k = 0; k < counts[2]; k += 1) values.push(field(at(i, j, k)).toPrecision(17));
    }
  }
  for (let n = 0; n < values.length; n += 6) lines.push(values.slice(n, n + 6).join(' '));
  return `${lines.join('\n')}\n`;
}

describe('explore page of coloured surfaces', { skip }, () => {
  let browser;
  let work;
  let cube;
  let esp;
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'nerovix-explore-colour-'));
    cube = join(work, 'pair.cube');
    esp = join(work, 'pair_esp.cube');
    writeFileSync(cube, cubeText(density));
    writeFileSync(esp, cubeText(potential));
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
    rmSync(work, { recursive: true, force: true });
  });

  const cases = [
    { name: '--colour-by', options: () => ['--colour-by', esp, '--isosurfaces', '2', '--min', '0.005', '--max', '0.02'],
      recut: async (page) => typeInto(page, 'isomin', 0.008), title: 'pair_esp.cube (a.u.)',
      // The page's "Copy command" asks for the same surfaces.
      again: (words) => words.slice(1) },
    { name: '--nci', options: () => ['--nci'], recut: async (page) => typeInto(page, 'isomin', 0.45),
      title: 'sign(λ₂)ρ (a.u.)',
      // One level from 0.45 to 0.5 is their middle, written as --nci-s.
      again: (words) => {
        assert.deepEqual(words.slice(words.indexOf('--nci-s'), words.indexOf('--nci-s') + 2), ['--nci-s', '0.475']);
        assert.ok(!words.includes('--min') && !words.includes('--field'), words.join(' '));
        return words.slice(1);
      } },
  ];
  for (const c of cases) {
    test(`${c.name}: re-cut surfaces carry the program's values at their vertices, under the field's colour bar`, async () => {
      const pageFile = `${cube}.html`;
      execFileSync(viewer, ['view', cube, ...c.options(), '--html', '--no-show']);
      const plainAxis = colourAxisOf(pageJson(pageFile).layout);
      execFileSync(viewer, ['view', cube, ...c.options(), '--explore', '--html', '--no-show']);
      await checkColouredRecut(browser.context, viewer, pageFile, plainAxis, c);
    });
  }
});
