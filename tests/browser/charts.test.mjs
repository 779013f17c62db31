// The bond critical point charts as a person meets them in the browser.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  closeFigure, countColouredPixels, framesDrawn, launchBrowser, openFigure, saveScreenshot, textsOf,
} from './browser.mjs';

const nabla = '\u{1D6FB}';
const rho = '\u{1D70C}';
// Plotly renders <sup>2</sup> as a raised 2 and <br> as a second line.
const pairTitles = [
  `|V|/G (a.u.) x ${nabla}2${rho} (a.u.)`,
  `|V|/G (a.u.) x H/${rho} (a.u.)`,
  `${nabla}2${rho} (a.u.) x H/${rho} (a.u.)`,
];

describe('bond critical point charts', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => browser && browser.close());

  test('chart 1: three titled panels of the three pairings', async () => {
    const figure = await openFigure(browser.context, 'chart1.html', { width: 1850, height: 650 });
    const { page, errors } = figure;
    assert.deepEqual(errors, []);
    assert.deepEqual(await textsOf(page, '.gtitle'), ['BCPs evaluation set:']);
    assert.deepEqual(await textsOf(page, '.legend .legendtext'), pairTitles);
    const annotations = await textsOf(page, '.annotation-text');
    assert.deepEqual(annotations, pairTitles);

    const axes = await page.evaluate(() => {
      const full = document.getElementById('figure')._fullLayout;
      const pick = (a) => ({ range: full[a].range, zeroline: full[a].zeroline, title: full[a].title.text });
      return { x: pick('xaxis'), x3: pick('xaxis3'), y: pick('yaxis'), y2: pick('yaxis2'), size: [full.width, full.height] };
    });
    assert.deepEqual(axes.size, [1800, 600]);
    for (const fixed of [axes.x3, axes.y, axes.y2]) {
      assert.deepEqual(fixed.range, [-3, 3]);
      assert.equal(fixed.zeroline, true);
    }
    // The ratio axis adapts to the data (2.6 to 2.9) and is ticked at 1 and 2 only.
    assert.ok(axes.x.range[0] > 2 && axes.x.range[1] < 3.5, `ratio range ${axes.x.range}`);
    const xTitle = (await textsOf(page, '.g-xtitle'))[0];
    assert.ok(xTitle.includes('<<Closed Shell'), xTitle);
    assert.ok(xTitle.includes('Shared Shell>>'), xTitle);

    const kinds = await page.evaluate(() => document.getElementById('figure')._fullData.map((t) => [t.type, t.marker.size]));
    assert.deepEqual(kinds, [['scatter', 10], ['scatter', 10], ['scatter', 10]]);
    const points = await page.$$eval('.scatterlayer .point', (nodes) => nodes.length);
    assert.equal(points, 9, 'three points in each panel');
    saveScreenshot('chart1.png', await page.screenshot());
    await closeFigure(figure);
  });

  for (const [chart, xTitle, yTitle, title] of [
    [2, 'LAP', 'BOND_DEGREE', pairTitles[2]],
    [3, 'ADIM_RATIO', 'BOND_DEGREE', pairTitles[1]],
    [4, 'ADIM_RATIO', 'LAP', pairTitles[0]],
  ]) {
    test(`chart ${chart}: groups with marginal boxes and the key picture`, async () => {
      const figure = await openFigure(browser.context, `chart${chart}.html`);
      const { page, errors } = figure;
      assert.deepEqual(errors, []);
      assert.deepEqual(await textsOf(page, '.gtitle'), [title]);
      assert.deepEqual(await textsOf(page, '.legend .legendtext'), ['C-C', 'C-H']);
      assert.deepEqual(await textsOf(page, '.legendtitletext'), ['BCP_ELEM']);
      assert.deepEqual(await textsOf(page, '.g-xtitle'), [xTitle]);
      assert.deepEqual(await textsOf(page, '.g-ytitle'), [yTitle]);

      const traces = await page.evaluate(() => document.getElementById('figure')._fullData.map((t) => [t.type, t.name, t.marker.size]));
      assert.deepEqual(traces, [
        ['scatter', 'C-C', 14], ['box', 'C-C', 14], ['box', 'C-C', 14],
        ['scatter', 'C-H', 14], ['box', 'C-H', 14], ['box', 'C-H', 14],
      ]);
      assert.equal(await page.$$eval('.boxlayer .trace', (nodes) => nodes.length), 4, 'two boxes on each margin');

      // The picture covers the free upper right corner of the plotting area.
      const placement = await page.evaluate(() => {
        const image = document.querySelector('.layer-above .imagelayer image');
        const size = document.getElementById('figure')._fullLayout._size;
        const box = image.getBoundingClientRect();
        return { href: image.getAttribute('href'), box: { x: box.x, y: box.y, width: box.width, height: box.height }, size };
      });
      assert.ok(placement.href.startsWith('data:image/png;base64,'));
      const { box, size } = placement;
      assert.ok(Math.abs(box.x - (size.l + 0.81 * size.w)) < 2, `picture left ${box.x}`);
      assert.ok(box.y < size.t && box.y > size.t - 0.1 * size.h, `picture top ${box.y}, plot top ${size.t}`);

      const shot = await page.screenshot();
      saveScreenshot(`chart${chart}.png`, shot);
      const region = {
        x: Math.round(box.x), y: Math.max(0, Math.round(box.y)),
        width: Math.round(box.width), height: Math.round(box.height),
      };
      const shown = await countColouredPixels(browser.context, shot, region);
      assert.ok(shown.coloured > shown.total * 0.05, `the key picture shows ${shown.coloured} coloured pixels`);
      await page.evaluate(() => Plotly.relayout('figure', { images: [] }));
      await framesDrawn(page);
      const without = await countColouredPixels(browser.context, await page.screenshot(), region);
      assert.ok(without.coloured < shown.coloured / 2, `${without.coloured} of ${shown.coloured} stay without the picture`);
      await closeFigure(figure);
    });
  }
});
