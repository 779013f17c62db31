// The isosurface scene as a person meets it in the browser.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  closeFigure, countColouredPixels, framesDrawn, launchBrowser, openFigure, saveScreenshot, textsOf,
} from './browser.mjs';

const expectedLegend = ['C12', 'C13', 'H14', 'H15', 'BCP1', 'BCP2', 'BCP3', 'RCP1', 'CCP1'];
const expectedTitle = 'browser fixture, 20 slices, 4 isosurfaces, SURFRHOO, Min=0.3 a.u., Max=0.9 a.u.';

describe('isosurface scene', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => browser && browser.close());

  for (const [file, backPlane] of [['scene.html', '#e5ecf6'], ['scene_dark.html', 'black']]) {
    test(`${file}: traces, legend, title, axes and drawn surfaces`, async () => {
      const figure = await openFigure(browser.context, file);
      const { page, errors } = figure;
      assert.deepEqual(errors, []);

      const traces = await page.evaluate(() => document.getElementById('figure')._fullData.map((t) => ({
        type: t.type, name: t.name, showlegend: t.showlegend, mode: t.mode, visible: t.visible,
      })));
      assert.equal(traces[0].type, 'isosurface');
      assert.equal(traces.length, 1 + 9 + 3, 'isosurface, nine markers and three bond paths');
      const kinds = traces.map((t) => (t.type === 'isosurface' ? 'iso' : t.mode === 'lines' ? 'line' : 'marker'));
      assert.deepEqual(kinds, ['iso', 'marker', 'marker', 'marker', 'marker', 'marker', 'marker', 'marker',
        'line', 'line', 'line', 'marker', 'marker']);

      assert.deepEqual(await textsOf(page, '.legend .legendtext'), expectedLegend);
      assert.deepEqual(await textsOf(page, '.gtitle'), [expectedTitle]);

      const layout = await page.evaluate(() => {
        const full = document.getElementById('figure')._fullLayout;
        const axis = (a) => ({ range: full.scene[a].range, title: full.scene[a].title.text, bg: full.scene[a].backgroundcolor });
        return {
          x: axis('xaxis'), y: axis('yaxis'), z: axis('zaxis'),
          projection: full.scene.camera.projection.type, paper: full.paper_bgcolor,
        };
      });
      // Plotly hands the ranges back through its scale, so allow rounding.
      for (const [axis, upper] of [[layout.x, 101], [layout.y, 81], [layout.z, 21]]) {
        assert.equal(axis.range[0], 0);
        assert.ok(Math.abs(axis.range[1] - upper) < 1e-9, `range ${axis.range} for ${upper}`);
      }
      assert.deepEqual([layout.x.title, layout.y.title, layout.z.title], ['x ', 'y ', 'z ']);
      for (const axis of [layout.x, layout.y, layout.z]) {
        assert.equal(axis.bg, backPlane);
      }
      assert.equal(layout.projection, 'orthographic');
      assert.equal(layout.paper, '#ffffff');

      // The WebGL scene is drawn: the middle of the scene is full of surface
      // colour, and most of it goes when the isosurface is hidden.
      const box = await page.evaluate(() => {
        const full = document.getElementById('figure')._fullLayout;
        const size = full._size;
        return {
          x: Math.round(size.l + size.w * 0.25), y: Math.round(size.t + size.h * 0.2),
          width: Math.round(size.w * 0.5), height: Math.round(size.h * 0.6),
        };
      });
      const shot = await page.screenshot();
      saveScreenshot(file.replace('.html', '.png'), shot);
      const drawn = await countColouredPixels(browser.context, shot, box);
      assert.ok(drawn.coloured > drawn.total * 0.05, `only ${drawn.coloured} of ${drawn.total} pixels drawn`);

      await page.evaluate(() => Plotly.restyle('figure', { visible: false }, [0]));
      await framesDrawn(page);
      const hidden = await countColouredPixels(browser.context, await page.screenshot(), box);
      assert.ok(hidden.coloured < drawn.coloured / 2,
        `hiding the isosurface left ${hidden.coloured} of ${drawn.coloured} coloured pixels`);
      await closeFigure(figure);
    });
  }

  test('scene_one_rcp.html: one named marker still has its legend', async () => {
    const figure = await openFigure(browser.context, 'scene_one_rcp.html');
    const { page, errors } = figure;
    assert.deepEqual(errors, []);
    const traces = await page.evaluate(() => document.getElementById('figure')._fullData.map((t) => t.type));
    assert.deepEqual(traces, ['isosurface', 'scatter3d']);
    assert.deepEqual(await textsOf(page, '.legend .legendtext'), ['RCP1']);
    await closeFigure(figure);
  });
});
