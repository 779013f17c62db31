// The isosurface scene drawn from meshes the program cut: the same page and
// the same picture as the isosurface trace gives.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  closeFigure, countColouredPixels, countDifferingPixels, framesDrawn, launchBrowser, openFigure, saveScreenshot,
  textsOf,
} from './browser.mjs';

const expectedLegend = ['C12', 'C13', 'H14', 'H15', 'BCP1', 'BCP2', 'BCP3', 'RCP1', 'CCP1'];
const expectedTitle = 'browser fixture, 20 slices, 4 isosurfaces, SURFRHOO, Min=0.3 a.u., Max=0.9 a.u.';

// The middle of the scene, where the surfaces are.
const sceneBox = (page) => page.evaluate(() => {
  const size = document.getElementById('figure')._fullLayout._size;
  return {
    x: Math.round(size.l + size.w * 0.25), y: Math.round(size.t + size.h * 0.2),
    width: Math.round(size.w * 0.5), height: Math.round(size.h * 0.6),
  };
});

const layoutOf = (page) => page.evaluate(() => {
  const full = document.getElementById('figure')._fullLayout;
  const axis = (a) => ({ range: full.scene[a].range, title: full.scene[a].title.text, bg: full.scene[a].backgroundcolor });
  return {
    x: axis('xaxis'), y: axis('yaxis'), z: axis('zaxis'), camera: full.scene.camera,
    aspect: full.scene.aspectratio, paper: full.paper_bgcolor,
  };
});

const colourBarTicks = (page) => textsOf(page, '.colorbar .cbaxis .tick text');

describe('isosurface scene from meshes', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => browser && browser.close());

  test('scene_meshes.html: mesh traces, then the same overlays, legend, title, axes and colour bar', async () => {
    const meshes = await openFigure(browser.context, 'scene_meshes.html');
    assert.deepEqual(meshes.errors, []);
    const traces = await meshes.page.evaluate(() => document.getElementById('figure')._fullData.map((t) => ({
      type: t.type, name: t.name, mode: t.mode, visible: t.visible, faces: t.type === 'mesh3d' ? t.i.length : 0,
    })));
    assert.deepEqual(traces.slice(0, 5).map((t) => [t.type, t.name]),
      [['mesh3d', '0.3'], ['mesh3d', '0.5'], ['mesh3d', '0.7'], ['mesh3d', '0.9'], ['mesh3d', 'caps']]);
    for (const t of traces.slice(0, 4)) assert.ok(t.faces > 100, `level ${t.name} has ${t.faces} triangles`);
    const kinds = traces.slice(5).map((t) => (t.mode === 'lines' ? 'line' : 'marker'));
    assert.deepEqual(kinds, ['marker', 'marker', 'marker', 'marker', 'marker', 'marker', 'marker',
      'line', 'line', 'line', 'marker', 'marker']);
    assert.deepEqual(await textsOf(meshes.page, '.legend .legendtext'), expectedLegend);
    assert.deepEqual(await textsOf(meshes.page, '.gtitle'), [expectedTitle]);
    assert.equal(await meshes.page.evaluate(() => document.querySelectorAll('.colorbar').length), 1);

    const isosurface = await openFigure(browser.context, 'scene.html');
    const layout = await layoutOf(meshes.page);
    const reference = await layoutOf(isosurface.page);
    // Plotly hands the ranges back through a scale that depends on the data,
    // so allow rounding there and nowhere else.
    for (const axis of ['x', 'y', 'z']) {
      for (const end of [0, 1]) {
        assert.ok(Math.abs(layout[axis].range[end] - reference[axis].range[end]) < 1e-9,
          `${axis} range ${layout[axis].range} against ${reference[axis].range}`);
      }
      layout[axis].range = reference[axis].range;
    }
    assert.deepEqual(layout, reference);
    assert.deepEqual(await colourBarTicks(meshes.page), await colourBarTicks(isosurface.page));
    await closeFigure(isosurface);
    await closeFigure(meshes);
  });

  test('scene_flat_meshes.html: equal bounds on a flat field draw its caps, as the isosurface page does', async () => {
    const shots = {};
    for (const name of ['scene_flat.html', 'scene_flat_meshes.html']) {
      const opened = await openFigure(browser.context, name);
      assert.deepEqual(opened.errors, []);
      const box = await sceneBox(opened.page);
      const shot = await opened.page.screenshot();
      saveScreenshot(name.replace('.html', '.png'), shot);
      const drawn = await countColouredPixels(browser.context, shot, box);
      assert.ok(drawn.coloured > drawn.total * 0.5, `${name}: only ${drawn.coloured} of ${drawn.total} pixels drawn`);
      shots[name] = { shot, box, page: opened.page, drawn };
    }
    const meshes = shots['scene_flat_meshes.html'];
    const isosurface = shots['scene_flat.html'];
    const differing = await countDifferingPixels(browser.context, meshes.shot, isosurface.shot, meshes.box);
    assert.ok(differing.differing < differing.total * 0.01,
      `${differing.differing} of ${differing.total} pixels differ from the isosurface page`);
    assert.deepEqual(await colourBarTicks(meshes.page), await colourBarTicks(isosurface.page));
    const faces = await meshes.page.evaluate(() => document.getElementById('figure')._fullData
      .filter((t) => t.type === 'mesh3d').map((t) => [t.name, t.i.length]));
    assert.deepEqual(faces, [['0.5', 0], ['0.5', 0], ['0.5', 0], ['caps', 2 * 2 * 100 * 80]]);
    // Plotly's promise ends the restyle; the WebGL picture follows in frames.
    await meshes.page.evaluate(() => Plotly.restyle('figure', { visible: false }, [3]));
    await framesDrawn(meshes.page);
    const hidden = await countColouredPixels(browser.context, await meshes.page.screenshot(), meshes.box);
    assert.ok(hidden.coloured < meshes.drawn.coloured / 10,
      `hiding the caps left ${hidden.coloured} of ${meshes.drawn.coloured} coloured pixels`);
    for (const { page } of Object.values(shots)) await page.close();
  });

  test('scene_meshes.html: the WebGL picture is drawn and matches the isosurface page', async () => {
    const meshes = await openFigure(browser.context, 'scene_meshes.html');
    const box = await sceneBox(meshes.page);
    const shot = await meshes.page.screenshot();
    saveScreenshot('scene_meshes.png', shot);
    const drawn = await countColouredPixels(browser.context, shot, box);
    assert.ok(drawn.coloured > drawn.total * 0.05, `only ${drawn.coloured} of ${drawn.total} pixels drawn`);

    const isosurface = await openFigure(browser.context, 'scene.html');
    const reference = await isosurface.page.screenshot();
    await closeFigure(isosurface);
    const differing = await countDifferingPixels(browser.context, shot, reference, box);
    assert.ok(differing.differing < differing.total * 0.01,
      `${differing.differing} of ${differing.total} pixels differ from the isosurface page`);

    await meshes.page.evaluate(() => Plotly.restyle('figure', { visible: false }, [0, 1, 2, 3, 4]));
    await framesDrawn(meshes.page);
    const hidden = await countColouredPixels(browser.context, await meshes.page.screenshot(), box);
    assert.ok(hidden.coloured < drawn.coloured / 2,
      `hiding the meshes left ${hidden.coloured} of ${drawn.coloured} coloured pixels`);
    await closeFigure(meshes);
  });
});
