// The page `view water.cube ... --html` saves beside psi4's water density:
// the real density's surfaces, its atoms and bond points, in bohr.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  countColouredPixels, countScreenshotPixels, launchBrowser, openFigure, saveScreenshot, textsOf,
} from './browser.mjs';

describe('scene of a volume file', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => browser && browser.close());

  test('water.cube.html: surfaces, atoms, bond points and bond paths of the psi4 density', async () => {
    const { page, errors } = await openFigure(browser.context, 'water.cube.html');
    assert.deepEqual(errors, []);
    assert.deepEqual(await textsOf(page, '.gtitle'),
      ['water.cube, 5 isosurfaces, Min=0.01 a.u., Max=0.3 a.u.']);
    assert.deepEqual(await textsOf(page, '.legend .legendtext'), ['O1', 'H2', 'H3', 'BCP1', 'BCP2']);

    const drawn = await page.evaluate(() => {
      const figure = document.getElementById('figure');
      const full = figure._fullLayout.scene;
      return {
        titles: ['xaxis', 'yaxis', 'zaxis'].map((a) => full[a].title.text),
        xRange: full.xaxis.range,
        meshes: figure._fullData.filter((t) => t.type === 'mesh3d').map((t) => [t.name, t.i.length]),
        lines: figure._fullData.filter((t) => t.mode === 'lines').length,
        bcp: figure._fullData.filter((t) => t.name === 'BCP1').map((t) => [t.x[0], t.y[0], t.z[0]])[0],
      };
    });
    assert.deepEqual(drawn.titles, ['x (bohr)', 'y (bohr)', 'z (bohr)']);
    assert.ok(Math.abs(drawn.xRange[0] + 5.45) < 1e-6 && Math.abs(drawn.xRange[1] - 5.45) < 1e-6,
      `x range ${drawn.xRange}`);
    assert.equal(drawn.meshes.length, 6);
    for (const [name, faces] of drawn.meshes.slice(0, 5)) assert.ok(faces > 1000, `level ${name}: ${faces} triangles`);
    assert.equal(drawn.lines, 2);
    // Between the oxygen (0, 0.22) and the first hydrogen (1.43, -0.89), in the plane.
    const [x, y, z] = drawn.bcp;
    assert.ok(x > 0.9 && x < 1.3 && y > -0.8 && y < -0.5 && Math.abs(z) < 1e-6, `BCP1 at ${drawn.bcp}`);

    // Seen from above, the surfaces fill the middle of the scene.
    const size = await page.evaluate(() => document.getElementById('figure')._fullLayout._size);
    const box = {
      x: Math.round(size.l + size.w * 0.35), y: Math.round(size.t + size.h * 0.35),
      width: Math.round(size.w * 0.3), height: Math.round(size.h * 0.3),
    };
    const shot = await page.screenshot();
    saveScreenshot('water.png', shot);
    const { coloured, total } = await countColouredPixels(browser.context, shot, box);
    assert.ok(coloured > total * 0.3, `${coloured} of ${total} pixels coloured`);
    await page.close();
  });

  test('water_basins.cube.html: the oxygen\'s basin, translucent red over the density', async () => {
    const { page, errors } = await openFigure(browser.context, 'water_basins.cube.html');
    assert.deepEqual(errors, []);
    const basin = await page.evaluate(() => {
      const trace = document.getElementById('figure')._fullData.find((t) => t.name === 'O1 basin');
      return trace && { type: trace.type, color: trace.color, opacity: trace.opacity, faces: trace.i.length };
    });
    assert.ok(basin, 'no trace "O1 basin"');
    assert.equal(basin.type, 'mesh3d');
    assert.equal(basin.color, 'rgb(255,13,13)');
    assert.ok(basin.opacity > 0 && basin.opacity < 1, `opacity ${basin.opacity}`);
    assert.ok(basin.faces > 1000, `${basin.faces} triangles`);

    // Seen from above, the basin's red covers the middle of the scene.
    const size = await page.evaluate(() => document.getElementById('figure')._fullLayout._size);
    const box = {
      x: Math.round(size.l + size.w * 0.4), y: Math.round(size.t + size.h * 0.4),
      width: Math.round(size.w * 0.2), height: Math.round(size.h * 0.2),
    };
    const shot = await page.screenshot();
    saveScreenshot('water_basins.png', shot);
    const { red, total } = await countScreenshotPixels(browser.context, shot, box, (pixels) => {
      let red = 0;
      for (let i = 0; i < pixels.length; i += 4) {
        if (pixels[i] > pixels[i + 1] + 60 && pixels[i] > pixels[i + 2] + 60) red += 1;
      }
      return { red, total: pixels.length / 4 };
    });
    assert.ok(red > total * 0.3, `${red} of ${total} pixels red`);
    await page.close();
  });
});
