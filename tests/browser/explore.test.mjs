// The explore pages: the surfaces the page's worker cuts with the program's
// code compiled to WebAssembly are the program's own, triangle for
// triangle, and the controls answer the keyboard and the mouse.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { countColouredPixels, launchBrowser, openFigure, outputDir } from './browser.mjs';
import { misplacedTraces } from './explore_driver.mjs';

const volumes = ['sphere', 'saddle', 'ties', 'two_by_default', 'shells'];

async function openExplore(context, name) {
  const opened = await openFigure(context, `explore_${name}.html`);
  await opened.page.waitForFunction(() => document.body.dataset.ready === 'true', null, { timeout: 30000 });
  return opened;
}

// Waits until the worker has answered the last change and the picture is drawn.
async function settled(page) {
  await page.waitForFunction(() => !window.nerovixExplore.busy(), null, { timeout: 30000 });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// The differences between the page's surface traces and `expected` (traces
// of the program's JSON, typed arrays as base64): names, and every byte of
// every array.
function traceDifferences(page, expected) {
  return page.evaluate((expected) => {
    const bytesOf = (typed) => {
      const binary = atob(typed.bdata);
      return Uint8Array.from(binary, (c) => c.charCodeAt(0));
    };
    const drawn = window.nerovixExplore.surfaces();
    const differences = [];
    if (drawn.length !== expected.length) differences.push(`${drawn.length} traces, not ${expected.length}`);
    expected.forEach((want, n) => {
      const got = drawn[n];
      if (!got) return;
      if (got.name !== want.name) differences.push(`trace ${n} is named ${got.name}, not ${want.name}`);
      for (const key of ['x', 'y', 'z', 'intensity', 'i', 'j', 'k']) {
        const a = new Uint8Array(got[key].buffer, got[key].byteOffset, got[key].byteLength);
        const b = bytesOf(want[key]);
        if (want[key].dtype !== (key === 'i' || key === 'j' || key === 'k' ? 'u4' : 'f4')) differences.push(`${key} dtype`);
        if (a.length !== b.length || a.some((v, q) => v !== b[q])) {
          differences.push(`trace ${want.name}: ${key} differs (${a.length / 4} against ${b.length / 4} elements)`);
        }
      }
    });
    return differences;
  }, expected);
}

// Types `value` into the number field named `name` as a person does, and
// leaves the field with Tab.
async function typeInto(page, name, value) {
  const field = page.locator(`input[name="${name}"]`);
  await field.click();
  await page.keyboard.press('Control+A');
  await page.keyboard.type(String(value));
  await page.keyboard.press('Tab');
}

const figureOf = (page) => page.evaluate(() => {
  const full = document.getElementById('figure')._fullData;
  const layout = document.getElementById('figure')._fullLayout;
  return {
    // The mode as given: the figure script fills in no more of a hidden trace.
    traces: full.map((t, n) => ({
      type: t.type, mode: document.getElementById('figure').data[n].mode, name: t.name, opacity: t.opacity,
      visible: t.visible,
    })),
    title: layout.title.text,
    // As asked: the figure script widens a range of one value when it draws.
    cmin: document.getElementById('figure').layout.coloraxis.cmin,
    cmax: document.getElementById('figure').layout.coloraxis.cmax,
  };
});

describe('explore page', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => browser && browser.close());

  test('the worker cuts the same triangles as the program, for every volume and levels', async () => {
    for (const name of volumes) {
      const { page, errors } = await openExplore(browser.context, name);
      const native = JSON.parse(readFileSync(join(outputDir, `explore_${name}.native.json`), 'utf8'));
      // The levels the page opened with: the program's traces are in the page.
      const opening = await page.evaluate(() => {
        const figure = JSON.parse(document.getElementById('figure-json').textContent);
        return figure.data.slice(0, JSON.parse(document.getElementById('explore-json').textContent).surface_traces);
      });
      await page.evaluate(() => window.nerovixExplore.cut());
      await settled(page);
      assert.deepEqual(await traceDifferences(page, opening), [], `${name}, opening levels`);

      for (const retry of native.retries) {
        if (retry.field !== 0) continue;
        await typeInto(page, 'count', retry.count);
        await typeInto(page, 'isomin', retry.isomin);
        await typeInto(page, 'isomax', retry.isomax);
        await settled(page);
        const label = `${name}, ${retry.count} levels from ${retry.isomin} to ${retry.isomax}`;
        assert.deepEqual(await traceDifferences(page, retry.data), [], label);
        const figure = await figureOf(page);
        // One level is coloured over a range widened by a half either side, as the program's page does.
        const widening = Number(retry.isomin) === Number(retry.isomax) ? 0.5 : 0;
        assert.equal(figure.cmin, Number(retry.isomin) - widening, label);
        assert.equal(figure.cmax, Number(retry.isomax) + widening, label);
        assert.match(figure.title, new RegExp(`, ${retry.count} isosurfaces, SURFRHOO, Min=`), label);
      }
      assert.deepEqual(errors, [], name);
      await page.close();
    }
  });

  test('the page fills the mesh buffers with the numbers the figure script\'s own update writes', async () => {
    for (const name of ['shells', 'ties', 'two_by_default']) {
      const { page, errors } = await openExplore(browser.context, name);
      const result = await page.evaluate(async () => {
        const scene = document.getElementById('figure')._fullLayout.scene._scene;
        const prototype = Object.getPrototypeOf(Object.values(scene.traces).find((trace) => trace.mesh).mesh);
        const update = prototype.update;
        if (!update.library) return { installed: false };
        // Every mesh update of a cut (levels and caps), as the figure script asks for it.
        const asked = [];
        prototype.update = function recorded(config) {
          asked.push([this, config]);
          return update.call(this, config);
        };
        try {
          await window.nerovixExplore.cut();
        } finally {
          prototype.update = update;
        }
        const buffers = ['trianglePositions', 'triangleColors', 'triangleUVs', 'triangleNormals', 'triangleIds',
          'pointPositions', 'pointColors', 'pointUVs', 'pointSizes', 'pointIds', 'edgePositions', 'edgeColors',
          'edgeUVs', 'edgeIds'];
        // The numbers a run of an update hands each buffer, as the buffer stores them.
        const written = (mesh, run) => {
          const out = {};
          const own = {};
          for (const name of buffers) {
            own[name] = mesh[name].update;
            mesh[name].update = function kept(data) {
              out[name] = name.endsWith('Ids') ? Array.from(new Uint32Array(data)) : Array.from(data, Math.fround);
              return own[name].call(this, data);
            };
          }
          try {
            run();
          } finally {
            for (const name of buffers) mesh[name].update = own[name];
          }
          return { ...out, triangleCount: mesh.triangleCount, bounds: mesh.bounds, hasAlpha: mesh.hasAlpha,
            opacity: mesh.opacity, intensity: mesh.intensity === undefined ? [] : Array.from(mesh.intensity) };
        };
        const differences = [];
        let triangles = 0;
        for (const [mesh, config] of asked) {
          const theirs = written(mesh, () => update.library.call(mesh, config));
          const ours = written(mesh, () => update.call(mesh, config));
          triangles += theirs.triangleCount;
          for (const key of Object.keys(theirs)) {
            const a = JSON.stringify(theirs[key]);
            const b = JSON.stringify(ours[key]);
            if (a !== b) differences.push(`${key}: ${a.slice(0, 80)} against ${b.slice(0, 80)}`);
          }
        }
        return { installed: true, meshes: asked.length, triangles, differences };
      });
      assert.ok(result.installed, `${name}: the page's mesh buffers are not in use`);
      assert.ok(result.meshes >= 2, `${name}: ${result.meshes} meshes updated`);
      assert.ok(result.triangles > 0, name);
      assert.deepEqual(result.differences, [], name);
      assert.deepEqual(errors, [], name);
      await page.close();
    }
  });

  test('opacity, caps and overlays follow the keyboard and the mouse', async () => {
    const { page, errors } = await openExplore(browser.context, 'shells');
    const before = await figureOf(page);
    const surfaceCount = 5;  // four levels and the caps
    assert.deepEqual(before.traces.slice(0, surfaceCount).map((t) => t.opacity), Array(surfaceCount).fill(0.6));

    // The opacity slider, by keyboard: three steps of 0.01 down.
    await page.locator('input[name="opacity-slider"]').focus();
    for (let n = 0; n < 3; n += 1) await page.keyboard.press('ArrowLeft');
    await settled(page);
    let figure = await figureOf(page);
    assert.deepEqual(figure.traces.slice(0, surfaceCount).map((t) => t.opacity), Array(surfaceCount).fill(0.57));
    assert.equal(await page.locator('input[name="opacity"]').inputValue(), '0.57');

    // Caps and atoms off with the mouse, bond paths off with the space bar.
    await page.locator('input[name="caps"]').click();
    await page.locator('input[name="atoms"]').click();
    await page.locator('input[name="bond-paths"]').focus();
    await page.keyboard.press('Space');
    await settled(page);
    figure = await figureOf(page);
    const visibility = (name) => figure.traces.filter((t) => t.name === name).map((t) => t.visible);
    assert.deepEqual(visibility('caps'), [false]);
    for (const atom of ['C12', 'C13', 'H14', 'H15']) assert.deepEqual(visibility(atom), [false], atom);
    assert.deepEqual(visibility('BCP1'), [true]);
    const lines = figure.traces.filter((t) => t.mode === 'lines');
    assert.ok(lines.length > 0);
    for (const line of lines) assert.equal(line.visible, false);
    // What is hidden leaves the extent by which the figure script scales
    // every position; what stays is drawn at the scale of now.
    assert.deepEqual(await misplacedTraces(page), []);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the surface count slider by keyboard re-cuts and recolours', async () => {
    const { page, errors } = await openExplore(browser.context, 'sphere');
    const box = await page.evaluate(() => {
      const size = document.getElementById('figure')._fullLayout._size;
      const figure = document.getElementById('figure').getBoundingClientRect();
      return { x: Math.round(figure.x + size.l + size.w * 0.3), y: Math.round(size.t + size.h * 0.2),
        width: Math.round(size.w * 0.4), height: Math.round(size.h * 0.6) };
    });
    await page.locator('input[name="count-slider"]').focus();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await settled(page);
    const figure = await figureOf(page);
    const names = figure.traces.filter((t) => t.type === 'mesh3d').map((t) => t.name);
    assert.equal(names.length, 7, names.join(' '));
    assert.deepEqual([names[0], names[5], names[6]], ['3.0', '12.0', 'caps']);
    assert.match(figure.title, /, 6 isosurfaces, SURFRHOO, Min=3\.0 a\.u\., Max=12\.0 a\.u\.$/);
    assert.equal(await page.locator('input[name="count"]').inputValue(), '6');
    const drawn = await countColouredPixels(browser.context, await page.screenshot(), box);
    assert.ok(drawn.coloured > drawn.total * 0.05, `only ${drawn.coloured} of ${drawn.total} pixels drawn`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the figure script\'s own PNG button downloads the picture at four times the page\'s pixels', async () => {
    const { page, errors } = await openExplore(browser.context, 'sphere');
    const size = await page.evaluate(() => {
      const layout = document.getElementById('figure')._fullLayout;
      return { width: layout.width, height: layout.height };
    });
    await page.locator('#figure').hover();
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: 120000 }),
      page.locator('.modebar-btn[data-title="Download plot as a PNG"]').click(),
    ]);
    const png = readFileSync(await download.path());
    assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
    assert.deepEqual({ width: png.readUInt32BE(16), height: png.readUInt32BE(20) },
      { width: size.width * 4, height: size.height * 4 });
    assert.equal(download.suggestedFilename(), 'explore sphere_SURFRHOO.png');
    assert.deepEqual(errors, []);
    await page.close();
  });
});
