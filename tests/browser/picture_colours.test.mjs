// The picture of `--png` beside the page it stands for, as a reader of a
// paper compares them: psi4's water density (five nested levels) and a
// signed orbital, seen from above at the same size. Each level's colour, as
// the colour bar gives it, must cover at least 0.3 times as many of the
// scene's pixels in the picture as in a screenshot of the page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { countScreenshotPixels, countWarmAndCool, launchBrowser, openFigure, outputDir, saveScreenshot } from './browser.mjs';

const size = { width: 1200, height: 900 };

// The levels' colours on the page's colour bar (its colour scale
// interpolated in RGB, as Plotly does), and the scene's area: the plotting
// area left of the colour bar.
const levelsAndArea = (page) => page.evaluate(() => {
  const figure = document.getElementById('figure');
  const axis = figure._fullLayout.coloraxis;
  const rgbOf = (text) => {
    if (text.startsWith('#')) return [1, 3, 5].map((i) => parseInt(text.slice(i, i + 2), 16));
    return text.match(/[\d.]+/g).slice(0, 3).map(Number);
  };
  const scale = axis.colorscale.map(([at, colour]) => [at, rgbOf(colour)]);
  const colourOf = (value) => {
    const t = Math.min(1, Math.max(0, (value - axis.cmin) / (axis.cmax - axis.cmin)));
    for (let n = 1; n < scale.length; n += 1) {
      const [a, ca] = scale[n - 1];
      const [b, cb] = scale[n];
      if (t <= b) return ca.map((c, k) => c + ((t - a) / (b - a || 1)) * (cb[k] - c));
    }
    return scale[scale.length - 1][1];
  };
  const levels = figure._fullData.filter((t) => t.type === 'mesh3d' && t.name !== 'caps')
    .map((t) => ({ name: t.name, colour: colourOf(Number(t.name)) }));
  const plot = figure._fullLayout._size;
  const bar = document.querySelector('.colorbar').getBoundingClientRect();
  const left = Math.round(plot.l);
  return {
    levels,
    area: { x: left, y: Math.round(plot.t), width: Math.floor(bar.left) - 5 - left, height: Math.round(plot.h) },
  };
});

// For each colour, the pixels of `png` inside `area` within a CIELAB
// distance (1976) of 25 of it.
function colourShares(context, png, area, colours) {
  return countScreenshotPixels(context, png, area, (pixels, colours) => {
    const lab = (r, g, b) => {
      const linear = [r, g, b].map((c) => {
        const v = c / 255;
        return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
      });
      const [lr, lg, lb] = linear;
      const xyz = [
        (0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / 0.95047,
        0.2126 * lr + 0.7152 * lg + 0.0722 * lb,
        (0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / 1.08883,
      ].map((t) => (t > 216 / 24389 ? Math.cbrt(t) : (24389 / 27 * t + 16) / 116));
      return [116 * xyz[1] - 16, 500 * (xyz[0] - xyz[1]), 200 * (xyz[1] - xyz[2])];
    };
    const targets = colours.map(([r, g, b]) => lab(r, g, b));
    const counts = targets.map(() => 0);
    for (let i = 0; i < pixels.length; i += 4) {
      const [l, a, b] = lab(pixels[i], pixels[i + 1], pixels[i + 2]);
      targets.forEach(([tl, ta, tb], n) => {
        if (Math.hypot(l - tl, a - ta, b - tb) <= 25) counts[n] += 1;
      });
    }
    return counts.map((count) => count / (pixels.length / 4));
  }, colours);
}

describe('the picture beside the page', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => browser && browser.close());

  // Seen from above, the signed orbital's caps leave the box's faces open:
  // the picture shows both lobes, not a sheet.
  test('orbital: the picture from above shows a gain and a loss', async () => {
    const picture = readFileSync(join(outputDir, 'orbital_picture.png'));
    const { warm, cool, total } = await countWarmAndCool(browser.context, picture,
      { x: 0, y: 60, width: 1000, height: 800 });
    assert.ok(warm > total * 0.02 && cool > total * 0.02, `${warm} warm and ${cool} cool of ${total} pixels`);
  });

  for (const name of ['water', 'orbital']) {
    test(`${name}: every level's colour covers at least 0.3 times its share of the page`, async () => {
      const { page, errors } = await openFigure(browser.context, `${name}.cube.html`, size);
      assert.deepEqual(errors, []);
      const { levels, area } = await levelsAndArea(page);
      const shot = await page.screenshot();
      saveScreenshot(`${name}_page.png`, shot);
      await page.close();

      const picture = readFileSync(join(outputDir, `${name}_picture.png`));
      const colours = levels.map((l) => l.colour);
      const onPage = await colourShares(browser.context, shot, area, colours);
      const inPicture = await colourShares(browser.context, picture, area, colours);
      const shares = levels.map((l, n) => `${l.name}: page ${(100 * onPage[n]).toFixed(2)} %, ` +
        `picture ${(100 * inPicture[n]).toFixed(2)} %`);
      console.log(`${name}: ${shares.join('; ')}`);
      assert.ok(levels.length >= 4, `${levels.length} levels`);
      // A level drawn under a later one may keep none of its own colour, on
      // the page as in the picture; most levels show.
      assert.ok(onPage.filter((share) => share > 0.002).length >= levels.length - 1, shares.join('; '));
      levels.forEach((level, n) => {
        assert.ok(inPicture[n] >= 0.3 * onPage[n], `level ${level.name}: ${shares[n]}`);
      });
    });
  }
});
