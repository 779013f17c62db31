// The rules the explore page's script keeps beside the program's own: the
// number text, the scene title and the colour axis after every change,
// the surface traces it cuts, and the contour lines of its section plane,
// whose joins on each cell are those of the program's case table.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launchBrowser, outputDir } from './browser.mjs';
import { openPage, settled, typeInto } from './explore_driver.mjs';

const native = (name) => JSON.parse(readFileSync(join(outputDir, name), 'utf8'));
const openExplore = (context, name) => openPage(context, join(outputDir, `explore_${name}.html`));
// The page's title, colour axis (as drawn) and surface traces, beside the
// program's for the same levels: the differences.
function differencesFrom(page, retry) {
  return page.evaluate((retry) => {
    // The arrays are held equal byte for byte by explore.test.mjs.
    const arrayKeys = ['x', 'y', 'z', 'i', 'j', 'k', 'intensity'];
    const figure = document.getElementById('figure');
    const differences = [];
    const same = (what, got, want) => {
      if (JSON.stringify(got) !== JSON.stringify(want)) differences.push(`${what}: ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
    };
    same('title', figure._fullLayout.title.text, retry.title);
    const axis = figure._fullLayout.coloraxis;
    same('cmin', axis.cmin, retry.coloraxis.cmin);
    same('cmax', axis.cmax, retry.coloraxis.cmax);
    for (const key of Object.keys(retry.coloraxis.colorbar)) {
      same(`colour bar ${key}`, axis.colorbar[key], retry.coloraxis.colorbar[key]);
    }
    const drawn = window.nerovixExplore.surfaces();
    same('surface traces', drawn.length, retry.data.length);
    retry.data.forEach((want, n) => {
      const got = drawn[n] || {};
      const keys = (trace) => Object.keys(trace).filter((key) => key !== 'uid').sort();
      same(`keys of trace ${n}`, keys(got), keys(want));
      for (const key of keys(want)) if (!arrayKeys.includes(key)) same(`${key} of trace ${n}`, got[key], want[key]);
    });
    return differences;
  }, retry);
}

describe('explore page beside the program', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => browser && browser.close());

  test('names numbers as the program does', async () => {
    const { page, errors } = await openExplore(browser.context, 'sphere');
    const wrong = await page.evaluate((numbers) => numbers.map(({ bits, text }) => {
      const view = new DataView(new ArrayBuffer(8));
      view.setBigUint64(0, BigInt(`0x${bits}`));
      const value = view.getFloat64(0);
      const got = window.nerovixExplore.numberText(value);
      return got === text ? null : `${bits}: ${got}, not ${text}`;
    }).filter((line) => line !== null), native('number_texts.json').numbers);
    assert.deepEqual(wrong, []);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('after each change, the title, colour axis and surface traces are the program\'s', async () => {
    // A subtraction's title, two fields, the signed colours, one level of two.
    for (const name of ['ties', 'shells', 'signed', 'sphere']) {
      const { page, errors } = await openExplore(browser.context, name);
      for (const retry of native(`explore_${name}.native.json`).retries) {
        if (retry.field !== await page.evaluate(() => window.nerovixExplore.state.field)) {
          await page.locator('select[name="field"]').selectOption(String(retry.field));
        }
        await typeInto(page, 'count', retry.count);
        await typeInto(page, 'isomin', retry.isomin);
        await typeInto(page, 'isomax', retry.isomax);
        await settled(page);
        assert.deepEqual(await differencesFrom(page, retry), [], `${name}: ${retry.title}`);
      }
      assert.deepEqual(errors, [], name);
      await page.close();
    }
  });

  test('the section\'s contour lines are the surfaces\' own sides in the plane, saddles included', async () => {
    const { page, errors } = await openExplore(browser.context, 'ties');
    // Levels between the whole numbers of the volume: no sample lies on one.
    await typeInto(page, 'count', 2);
    await typeInto(page, 'isomin', 1.5);
    await typeInto(page, 'isomax', 2.5);
    await settled(page);
    for (const [axis, index] of [['z', 4], ['x', 5], ['y', 3]]) {
      await page.locator('select[name="section"]').selectOption(axis);
      await typeInto(page, 'section-index', index);
      await settled(page);
      const levels = await page.evaluate(({ axis, index }) => {
        const grid = JSON.parse(document.getElementById('explore-json').textContent).grid;
        const [heatMap, contours] = window.nerovixExplore.sections();
        const a = { x: 0, y: 1, z: 2 }[axis];
        const key = (p) => p.map(Math.fround).join(' ');
        const segment = (p, q) => [key(p), key(q)].sort().join(' | ');
        const columns = axis === 'z' ? grid.nptx : grid.npty;
        const rows = heatMap.customdata.length / columns;
        return window.nerovixExplore.levelsDrawn().map((level, n) => {
          const above = (v) => v >= level;
          let saddles = 0;
          for (let r = 0; r + 1 < rows; r += 1) {
            for (let c = 0; c + 1 < columns; c += 1) {
              const corner = [r * columns + c, r * columns + c + 1, (r + 1) * columns + c + 1, (r + 1) * columns + c]
                .map((s) => above(heatMap.customdata[s]));
              if (corner[0] === corner[2] && corner[1] === corner[3] && corner[0] !== corner[1]) saddles += 1;
            }
          }
          const drawn = new Set();
          for (let p = 0; p + 1 < contours.x.length; p += 3) {
            if (contours.line.color[p] !== level) continue;
            drawn.add(segment([contours.x[p], contours.y[p], contours.z[p]], [contours.x[p + 1], contours.y[p + 1], contours.z[p + 1]]));
          }
          const mesh = window.nerovixExplore.surfaces()[n];
          const corner = (v) => [mesh.x[v], mesh.y[v], mesh.z[v]];
          const sides = new Set();
          for (let t = 0; t < mesh.i.length; t += 1) {
            const v = [mesh.i[t], mesh.j[t], mesh.k[t]];
            for (let e = 0; e < 3; e += 1) {
              const p = corner(v[e]);
              const q = corner(v[(e + 1) % 3]);
              if (p[a] === index && q[a] === index) sides.add(segment(p, q));
            }
          }
          return { level, saddles, segments: drawn.size, missing: [...sides].filter((s) => !drawn.has(s)).length,
            extra: [...drawn].filter((s) => !sides.has(s)).length };
        });
      }, { axis, index });
      assert.equal(levels.length, 2);
      for (const l of levels) {
        const label = `${axis} = ${index}, level ${l.level}: ${JSON.stringify(l)}`;
        assert.ok(l.segments > 10, label);
        assert.equal(l.missing + l.extra, 0, label);
      }
      assert.ok(levels.some((l) => l.saddles > 0), `${axis} = ${index}: no saddle in the plane`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
});
