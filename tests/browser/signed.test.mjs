// Signed surfaces and the profile chart as a person meets them: both colours
// drawn, a colour bar with zero in its middle, and the two profile lines.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { countWarmAndCool, launchBrowser, openFigure, saveScreenshot, textsOf } from './browser.mjs';

const sceneBox = (page) => page.evaluate(() => {
  const size = document.getElementById('figure')._fullLayout._size;
  return { x: Math.round(size.l), y: Math.round(size.t), width: Math.round(size.w * 0.85), height: Math.round(size.h) };
});

// The colour bar's tick labels with the middle of each on the page.
const colourBarTicks = (page) => page.$$eval('.colorbar .cbaxis text', (nodes) => nodes.map((node) => {
  const box = node.getBoundingClientRect();
  return { text: node.textContent, y: box.top + box.height / 2 };
}));

describe('signed surfaces', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => browser && browser.close());

  for (const file of ['scene_signed.html', 'scene_signed_meshes.html']) {
    test(`${file}: gain warm, loss cool, zero in the middle of the colour bar`, async () => {
      const { page, errors } = await openFigure(browser.context, file);
      assert.deepEqual(errors, []);
      assert.deepEqual(await textsOf(page, '.gtitle'),
        ['signed fixture \u2212 A \u2212 B, 20 slices, 4 isosurfaces, SURFRHOO, Min=-0.6 a.u., Max=0.6 a.u.']);

      const ticks = await colourBarTicks(page);
      assert.deepEqual(ticks.map((t) => t.text), ['-0.6', '-0.3', '0.0', '0.3', '0.6']);
      const [lowest, , zero, , highest] = ticks.map((t) => t.y);
      assert.ok(lowest > highest, 'the lowest value at the bottom');
      assert.ok(Math.abs(zero - (lowest + highest) / 2) < 1.5, `zero at ${zero}, between ${lowest} and ${highest}`);

      // The bar's gradient: blue at the bottom, white in the middle, red on top.
      const stops = await page.evaluate(() => {
        const fill = document.querySelector('.colorbar .cbfill').style.fill;
        const id = fill.match(/#([^"')]+)/)[1];
        return [...document.getElementById(id).querySelectorAll('stop')].map((s) => ({
          offset: s.getAttribute('offset'), colour: s.getAttribute('stop-color'),
        }));
      });
      const colourAt = (offset) => stops.find((s) => s.offset === offset)?.colour;
      assert.equal(colourAt('50%'), 'rgb(247, 247, 247)', JSON.stringify(stops));
      assert.deepEqual([colourAt('0%'), colourAt('100%')].sort(), ['rgb(178, 24, 43)', 'rgb(33, 102, 172)'].sort());

      const shot = await page.screenshot();
      saveScreenshot(file.replace('.html', '.png'), shot);
      const { warm, cool, total } = await countWarmAndCool(browser.context, shot, await sceneBox(page));
      assert.ok(warm > total * 0.01, `only ${warm} of ${total} pixels warm`);
      assert.ok(cool > total * 0.01, `only ${cool} of ${total} pixels cool`);
      // The two lobes are mirror images: about as much of each colour.
      assert.ok(Math.min(warm, cool) > 0.5 * Math.max(warm, cool), `${warm} warm against ${cool} cool`);
      await page.close();
    });
  }

  test('profile.html: mean and cumulative against z, on two axes', async () => {
    const { page, errors } = await openFigure(browser.context, 'profile.html');
    assert.deepEqual(errors, []);
    assert.deepEqual(await textsOf(page, '.legend .legendtext'), ['mean', 'cumulative']);
    assert.deepEqual(await textsOf(page, '.g-xtitle'), ['z (Å)']);
    assert.deepEqual(await textsOf(page, '.g-ytitle'), ['mean over the plane (a.u.)']);
    assert.deepEqual(await textsOf(page, '.g-y2title'), ['cumulative (e)']);
    // The right axis keeps ticks of its own: round values, not the left axis's
    // grid carried over.
    const rightTicks = await page.$$eval('.y2tick text', (nodes) => nodes.map((n) => n.textContent));
    assert.ok(rightTicks.length >= 3, JSON.stringify(rightTicks));
    const values = rightTicks.map((t) => Number(t.replace('\u2212', '-')));
    const step = values[1] - values[0];
    const mantissa = step / 10 ** Math.floor(Math.log10(step));
    assert.ok([1, 2, 2.5, 5].some((m) => Math.abs(mantissa - m) < 1e-9), `ticks ${rightTicks}`);
    const lines = await page.$$eval('.scatterlayer .trace .js-line', (paths) => paths.map((p) => p.getTotalLength()));
    assert.equal(lines.length, 2);
    for (const length of lines) assert.ok(length > 100, `a line of ${length} px`);
    saveScreenshot('profile.png', await page.screenshot());
    await page.close();
  });
});
