// The explore page of a real project, written by `nerovix-viewer view
// --explore`: a z section shows exactly the values of its slice's grid file,
// the field switcher shows the other field's surfaces, and "Copy command",
// run as a command, makes the same surfaces and camera.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { countDifferingPixels, countWarmAndCool, launchBrowser, textsOf } from './browser.mjs';
import { drawnSurfaces, misplacedTraces, openPage, settled, shellWords, typeInto, writtenFigure } from './explore_driver.mjs';

const viewer = process.env.NEROVIX_VIEWER;
const sourceDir = process.env.NEROVIX_SOURCE_DIR;
const skip = !viewer || !existsSync(viewer) ? 'the program is not built in this tree' : false;

const nptx = 15;
const npty = 12;
const slices = [];
for (let s = 0; s <= 100; s += 5) slices.push(s);

// Values with every digit a double holds, so that exactness shows.
function fieldValue(field, k, i, j) {
  const r2 = (j - 7) ** 2 + (i - 5.3) ** 2 + (k - 10.2) ** 2;
  return field === 'SURFRHOO' ? Math.exp(-r2 / 23) / 3 : (j - 7) ** 2 / 7 - (i - 5.5) ** 2 / 3 + k / 9;
}

function gridFileText(field, k) {
  const lines = ['DSAA', `${nptx} ${npty}`, '0 1', '0 1', '0 1'];
  for (let i = 0; i < npty; i += 1) {
    const row = [];
    for (let j = 0; j < nptx; j += 1) row.push(fieldValue(field, k, i, j).toPrecision(17));
    for (let c = 0; c < nptx; c += 8) lines.push(row.slice(c, c + 8).join(' '));
  }
  return `${lines.join('\n')}\n`;
}

// The figure's plot area on the page, and a box of whole pixels for
// counting a screenshot's pixels in.
const plotArea = (page) => page.evaluate(() => {
  const figure = document.getElementById('figure');
  const size = figure._fullLayout._size;
  const box = figure.getBoundingClientRect();
  return { x: box.x + size.l, y: box.y + size.t, width: size.w, height: size.h };
});
const roundedBox = (box) => Object.fromEntries(Object.entries(box).map(([key, value]) => [key, Math.round(value)]));

// The values of a grid file, as a reader of its numbers gets them.
const gridFileValues = (file) => readFileSync(file, 'utf8').split('\n').slice(5).join(' ').trim().split(/\s+/).map(Number);

function writeProject(dir) {
  mkdirSync(join(dir, 'trho'), { recursive: true });
  copyFileSync(join(sourceDir, 'tests/fixtures/trho.out'), join(dir, 'trho/trho.out'));
  slices.forEach((s, k) => {
    const slice = join(dir, `slice${String(s).padStart(3, '0')}`);
    mkdirSync(slice, { recursive: true });
    if (s === 0 || s === 100) copyFileSync(join(sourceDir, `tests/fixtures/pl2d_slice${String(s).padStart(3, '0')}.out`), join(slice, 'pl2d.out'));
    for (const field of ['SURFRHOO', 'SURFLAPP']) writeFileSync(join(slice, `${field}.DAT`), gridFileText(field, k));
  });
}

describe('explore page of a project', { skip }, () => {
  let browser;
  let work;
  let project;
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'nerovix-explore-'));
    project = join(work, 'project');
    writeProject(project);
    execFileSync(viewer, ['view', project, '--field', 'SURFRHOO,SURFLAPP', '--slices', '20', '--isosurfaces', '4',
      '--opacity', '0.5', '--min', '0.05', '--max', '0.3', '--atoms', '--explore', '--camera', '0,0,20', '--html',
      '--no-show']);
    browser = await launchBrowser();
  });
  after(async () => {
    if (browser) await browser.close();
    rmSync(work, { recursive: true, force: true });
  });

  test('a z section at layer k shows the values of slice k\'s grid file exactly, and under the pointer', async () => {
    const { page, errors } = await openPage(browser.context, join(project, ' MgO_SURFRHOO.html'));
    await page.locator('select[name="section"]').focus();
    await page.keyboard.press('ArrowDown');  // none -> z layer
    await typeInto(page, 'section-index', 7);
    await settled(page);
    const section = await page.evaluate(() => {
      const [heatMap, contours] = window.nerovixExplore.sections();
      return { name: heatMap.name, x: Array.from(heatMap.x), y: Array.from(heatMap.y), z: Array.from(heatMap.z),
        values: Array.from(heatMap.customdata), colours: Array.from(heatMap.intensity), range: [heatMap.cmin, heatMap.cmax],
        contourHeights: [...new Set(contours.z.filter((z) => z !== null))], contourPoints: contours.x.length };
    });
    assert.equal(section.name, 'section z=7');
    const expected = gridFileValues(join(project, 'slice035/SURFRHOO.DAT'));
    assert.equal(expected.length, nptx * npty);
    assert.deepEqual(section.values, expected, 'the heat map holds the grid file\'s numbers');
    assert.deepEqual([...new Set(section.z)], [7]);
    // Coloured over the surfaces' levels, values beyond them in the end colours.
    assert.deepEqual(section.range, [0.05, 0.3]);
    assert.deepEqual(section.colours, expected.map((v) => Math.min(0.3, Math.max(0.05, v))));
    assert.ok(expected.some((v) => v < 0.05), 'the layer reaches below the lowest level');
    // The plane widens the extent of the data shown, by which the figure
    // script scales every position: every trace is drawn at the new scale.
    assert.deepEqual(await misplacedTraces(page), []);
    // Sample n of the plane lies at column n % nptx, row n / nptx.
    assert.deepEqual(section.x, expected.map((_, n) => n % nptx));
    assert.deepEqual(section.y, expected.map((_, n) => Math.floor(n / nptx)));
    assert.deepEqual(section.contourHeights, [7], 'the contour lines lie in the plane');
    assert.ok(section.contourPoints > 10, `${section.contourPoints} contour points`);
    // The contour lines are the surfaces' own crossings of the plane: per
    // level, their points are the surface's vertices in layer 7 (those the
    // worker cut, whose arrays are at hand).
    await page.evaluate(() => window.nerovixExplore.cut());
    await settled(page);
    const crossings = await page.evaluate(() => {
      const [, contours] = window.nerovixExplore.sections();
      const key = (x, y) => `${Math.fround(x)} ${Math.fround(y)}`;
      return window.nerovixExplore.surfaces().slice(0, -1).map((mesh, n) => {
        const level = window.nerovixExplore.levelsDrawn()[n];
        const onContour = new Set();
        contours.x.forEach((x, p) => { if (x !== null && contours.line.color[p] === level) onContour.add(key(x, contours.y[p])); });
        const onMesh = new Set();
        mesh.z.forEach((z, p) => { if (z === 7) onMesh.add(key(mesh.x[p], mesh.y[p])); });
        const missing = [...onMesh].filter((point) => !onContour.has(point)).length;
        const extra = [...onContour].filter((point) => !onMesh.has(point)).length;
        return { level, points: onMesh.size, missing, extra };
      });
    });
    assert.equal(crossings.length, 4);
    for (const c of crossings) {
      assert.equal(c.missing + c.extra, 0, `level ${c.level}: ${c.missing} vertices not on the contour, ${c.extra} contour points off the surface`);
    }
    assert.ok(crossings.some((c) => c.points > 10), JSON.stringify(crossings));

    // Seen from above, the section fills the plot; the surfaces cover its
    // middle, so the pointer walks in from a corner until it reads the
    // section.
    const plot = await plotArea(page);
    let shown = '';
    for (let step = 0; step < 12 && !shown.includes(': '); step += 1) {
      const f = 0.22 + step * 0.02;
      await page.mouse.move(plot.x + plot.width * f, plot.y + plot.height * f, { steps: 3 });
      await page.waitForTimeout(250);
      shown = await page.locator('#pointer-value').textContent();
    }
    const match = /^x (\d+), y (\d+), z 7: (\S+)$/.exec(shown);
    assert.ok(match, `under the pointer: "${shown}"`);
    const [, j, i, value] = match;
    assert.equal(value, String(expected[Number(i) * nptx + Number(j)]), 'the exact double under the pointer');

    // Moved along its axis, the plane is redrawn in place: the same picture,
    // colour bar and figure record as a whole redraw of it.
    const box = roundedBox(plot);
    // The pointer leaves the plot: once its hover label is gone the
    // pictures compare without it.
    await page.mouse.move(2, 2);
    await page.waitForFunction(() => !document.querySelector('#figure .hoverlayer .hovertext'), null, { timeout: 30000 });
    await settled(page);
    const before = await page.evaluate(() => window.nerovixExplore.drawsInPlace());
    await page.locator('input[name="section-index-slider"]').focus();
    await page.keyboard.press('ArrowRight');
    await settled(page);
    const shownInPlace = async () => page.evaluate(() => {
      const figure = document.getElementById('figure');
      const full = figure._fullData.find((trace) => trace.uid === 'section-map');
      return { values: Array.from(full.customdata), z: [...new Set(full.z)], name: full.name,
        title: [...figure.querySelectorAll('.cbsection-map .cbtitle text')].map((text) => text.textContent) };
    });
    const inPlace = { drawn: await shownInPlace(), shot: await page.screenshot() };
    assert.equal(await page.evaluate(() => window.nerovixExplore.drawsInPlace()), before + 1, 'drawn in place');
    assert.deepEqual(inPlace.drawn.values, gridFileValues(join(project, 'slice040/SURFRHOO.DAT')));
    assert.deepEqual(inPlace.drawn.z, [8]);
    assert.equal(inPlace.drawn.name, 'section z=8');
    assert.deepEqual(inPlace.drawn.title, ['z = 8']);
    await page.evaluate(() => window.nerovixExplore.redrawSection());
    await settled(page);
    assert.deepEqual(await shownInPlace(), inPlace.drawn);
    const whole = await page.screenshot();
    const { differing } = await countDifferingPixels(browser.context, inPlace.shot, whole, box);
    assert.equal(differing, 0, 'the plane drawn in place looks as when drawn whole');

    // An x column and a y row: every slice's value there, layer by layer.
    const everySlice = slices.map((s) => gridFileValues(join(project, `slice${String(s).padStart(3, '0')}/SURFRHOO.DAT`)));
    for (const [axis, index, along] of [['x', 3, npty], ['y', 11, nptx]]) {
      await page.locator('select[name="section"]').focus();
      await page.keyboard.press('ArrowDown');
      await typeInto(page, 'section-index', index);
      await settled(page);
      const plane = await page.evaluate(() => {
        const [heatMap] = window.nerovixExplore.sections();
        return { name: heatMap.name, values: Array.from(heatMap.customdata), x: Array.from(heatMap.x), y: Array.from(heatMap.y) };
      });
      assert.equal(plane.name, `section ${axis}=${index}`);
      const wanted = everySlice.map((values) => [...Array(along).keys()].map((n) => (axis === 'x'
        ? values[n * nptx + index] : values[index * nptx + n])));
      assert.deepEqual(plane.values, wanted.flat(), `${axis} = ${index}`);
      assert.deepEqual([...new Set(axis === 'x' ? plane.x : plane.y)], [index]);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('switching fields shows the other field, and "Copy command" run as a command makes the same surfaces', async () => {
    const { page, errors } = await openPage(browser.context, join(project, ' MgO_SURFRHOO.html'));
    await page.locator('select[name="field"]').focus();
    await page.keyboard.press('ArrowDown');  // SURFRHOO -> SURFLAPP
    await settled(page);
    const title = await page.evaluate(() => document.getElementById('figure')._fullLayout.title.text);
    assert.match(title, /, 4 isosurfaces, SURFLAPP, Min=/);
    await typeInto(page, 'isomin', -1.5);
    await typeInto(page, 'isomax', 2.25);
    await page.locator('input[name="opacity-slider"]').focus();
    await page.keyboard.press('ArrowRight');
    await settled(page);
    // Turn the camera with the mouse.
    const box = await page.locator('#figure').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 120, box.y + box.height / 2 + 40, { steps: 8 });
    await page.mouse.up();
    await page.waitForTimeout(300);

    await page.getByRole('button', { name: 'Copy command' }).click();
    const command = await page.locator('#command-text').inputValue();
    const words = shellWords(command);
    assert.equal(words[0], 'nerovix-viewer');
    assert.deepEqual(words.slice(words.indexOf('--field'), words.indexOf('--field') + 2), ['--field', 'SURFLAPP,SURFRHOO']);
    assert.deepEqual(words.slice(words.indexOf('--min'), words.indexOf('--min') + 4), ['--min', '-1.5', '--max', '2.25']);
    assert.equal(words[words.indexOf('--opacity') + 1], '0.51');
    const eye = await page.evaluate(() => document.getElementById('figure')._fullLayout.scene.camera.eye);
    assert.notDeepEqual([eye.x, eye.y, eye.z], [0, 0, 20], 'the mouse turned the camera');
    assert.equal(words[words.indexOf('--camera') + 1], [eye.x, eye.y, eye.z].map(String).join(','));

    const drawn = await drawnSurfaces(page);
    execFileSync(viewer, [...words.slice(1), '--html', '--no-show']);
    const written = writtenFigure(join(project, ' MgO_SURFLAPP.html'));
    assert.deepEqual(drawn.map((t) => t.name), ['-1.5', '-0.25', '1.0', '2.25', 'caps']);
    assert.deepEqual(drawn, written.surfaces);
    assert.deepEqual(written.layout.scene.camera.eye, eye);
    assert.deepEqual(errors, []);
    await page.close();
  });
  test('with --signed the surfaces take the diverging colours over the levels set, and "Copy command" keeps them', async () => {
    execFileSync(viewer, ['view', project, '--field', 'SURFLAPP', '--slices', '20', '--isosurfaces', '4', '--opacity', '0.5',
      '--min', '-2', '--max', '3', '--explore', '--signed', '--camera', '0,0,20', '--html', '--no-show']);
    const file = join(project, ' MgO_SURFLAPP.html');
    const { page, errors } = await openPage(browser.context, file);
    const colourAxis = () => page.evaluate(() => {
      const axis = document.getElementById('figure')._fullLayout.coloraxis;
      return { cmin: axis.cmin, cmax: axis.cmax, ticks: axis.colorbar.ticktext };
    });
    // Symmetric about zero, as far as the larger magnitude of the levels.
    assert.deepEqual(await colourAxis(), { cmin: -3, cmax: 3, ticks: ['-3.0', '-1.5', '0.0', '1.5', '3.0'] });
    await typeInto(page, 'isomin', -4);
    await settled(page);
    const wanted = ['-4.0', '-2.0', '0.0', '2.0', '4.0'];
    assert.deepEqual(await colourAxis(), { cmin: -4, cmax: 4, ticks: wanted });
    assert.deepEqual((await textsOf(page, '.colorbar .cbaxis text')).map((text) => text.replace('\u2212', '-')), wanted);
    // The plot area, clear of the colour bar on its right.
    const plot = await plotArea(page);
    const scene = roundedBox({ ...plot, width: plot.width * 0.85 });
    const { warm, cool, total } = await countWarmAndCool(browser.context, await page.screenshot(), scene);
    assert.ok(warm > total * 0.01 && cool > total * 0.01, `${warm} warm and ${cool} cool of ${total} pixels`);

    await page.getByRole('button', { name: 'Copy command' }).click();
    const words = shellWords(await page.locator('#command-text').inputValue());
    assert.ok(words.includes('--signed'), words.join(' '));
    const drawn = await drawnSurfaces(page);
    execFileSync(viewer, [...words.slice(1), '--html', '--no-show']);
    const written = writtenFigure(file);
    assert.deepEqual(drawn, written.surfaces);
    const axis = written.layout.coloraxis;
    assert.deepEqual({ cmin: axis.cmin, cmax: axis.cmax, ticks: axis.colorbar.ticktext },
      { cmin: -4, cmax: 4, ticks: wanted }, 'the program draws the colours the page drew');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
