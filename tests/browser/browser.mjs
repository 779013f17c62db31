// Shared pieces of the browser tests, which open the pages that
// write_browser_pages wrote into NEROVIX_BROWSER_OUTPUT: Debian's Chromium
// launched headless with software WebGL (SwiftShader), pages opened with
// their script errors collected and checked when they close, and counting
// drawn (or differing) pixels in screenshots.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run the browser tests through ctest`);
  return value;
};

const require = createRequire(join(env('NEROVIX_WEB_DIR'), 'package.json'));
const { chromium } = require('playwright-core');

export const outputDir = env('NEROVIX_BROWSER_OUTPUT');

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'nerovix-chromium-'));
  const args = [
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-gpu',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args,
    viewport: { width: 1200, height: 800 },
  });
  await context.addInitScript(countAfterplots);
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Runs in every page before its scripts: when plotly.js defines `Plotly`,
// each figure it then makes counts its plotly_afterplot events in
// window.nerovixAfterplots. The page's own call of Plotly.newPlot is not
// changed.
function countAfterplots() {
  window.nerovixAfterplots = 0;
  let plotly;
  Object.defineProperty(window, 'Plotly', {
    configurable: true,
    get: () => plotly,
    set: (library) => {
      plotly = library;
      const newPlot = library.newPlot;
      library.newPlot = function (element, ...rest) {
        const done = newPlot.call(this, element, ...rest);
        const figure = typeof element === 'string' ? document.getElementById(element) : element;
        figure.on('plotly_afterplot', () => { window.nerovixAfterplots += 1; });
        return done;
      };
    },
  });
}

// WebGL scenes draw in animation frames: two frames after Plotly is done the
// picture is on the screen.
export async function framesDrawn(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Opens a written page and waits until its figure is plotted (Plotly's
// plotly_afterplot) and drawn. Returns the page and the script errors seen
// so far and later; closeFigure checks them.
export async function openFigure(context, name, viewport) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console error: ${message.text()}`);
  });
  await page.goto(pathToFileURL(join(outputDir, name)).href);
  await page.waitForFunction(() => window.nerovixAfterplots > 0, null, { timeout: 60000 });
  await framesDrawn(page);
  return { page, errors, name };
}

// Closes a page opened by openFigure; fails on any script error it met.
export async function closeFigure({ page, errors, name }) {
  await page.close();
  assert.deepEqual(errors, [], `script errors in ${name}`);
}

// Runs `count(pixels, argument)` in a page of the browser over the RGBA
// pixels of `png` (a screenshot) inside `box`, and returns what it returns.
// `count` travels as its source text, so it may use nothing but its
// arguments; `argument` travels as JSON.
export async function countScreenshotPixels(context, png, box, count, argument = null) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async ({ data, box, source, argument }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context2d = canvas.getContext('2d');
      context2d.drawImage(image, 0, 0);
      const pixels = context2d.getImageData(box.x, box.y, box.width, box.height).data;
      return (0, eval)(`(${source})`)(pixels, argument);
    }, { data: png.toString('base64'), box, source: count.toString(), argument });
  } finally {
    await page.close();
  }
}

// Pixels of `png` (a screenshot) inside `box` whose colour is saturated:
// isosurfaces, markers and pictures, not white, grey or black.
export function countColouredPixels(context, png, box) {
  return countScreenshotPixels(context, png, box, (pixels) => {
    let coloured = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
      if (Math.max(r, g, b) - Math.min(r, g, b) > 60) coloured += 1;
    }
    return { coloured, total: pixels.length / 4 };
  });
}

// Pixels of a screenshot inside `box` that are reddish (gain) or bluish
// (loss), the bluish back planes (#e5ecf6) not counted. Seen through the
// outer surfaces, the inner ones are pale, so the test is on the balance of
// red and blue, not on saturation.
export function countWarmAndCool(context, png, box) {
  return countScreenshotPixels(context, png, box, (pixels) => {
    let warm = 0;
    let cool = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      const r = pixels[i];
      const g = pixels[i + 1];
      const b = pixels[i + 2];
      const backPlane = Math.abs(r - 229) + Math.abs(g - 236) + Math.abs(b - 246) < 40;
      if (r > b + 20) warm += 1;
      if (b > r + 20 && !backPlane) cool += 1;
    }
    return { warm, cool, total: pixels.length / 4 };
  });
}

// Pixels inside `box` whose colour differs by more than 40 in some channel
// between two screenshots of the same size.
export async function countDifferingPixels(context, pngA, pngB, box) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async ({ a, b, box }) => {
      const pixelsOf = async (data) => {
        const image = new Image();
        image.src = `data:image/png;base64,${data}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context2d = canvas.getContext('2d');
        context2d.drawImage(image, 0, 0);
        return context2d.getImageData(box.x, box.y, box.width, box.height).data;
      };
      const first = await pixelsOf(a);
      const second = await pixelsOf(b);
      let differing = 0;
      for (let i = 0; i < first.length; i += 4) {
        const channel = Math.max(Math.abs(first[i] - second[i]), Math.abs(first[i + 1] - second[i + 1]),
          Math.abs(first[i + 2] - second[i + 2]));
        if (channel > 40) differing += 1;
      }
      return { differing, total: box.width * box.height };
    }, { a: pngA.toString('base64'), b: pngB.toString('base64'), box });
  } finally {
    await page.close();
  }
}

export function saveScreenshot(name, png) {
  writeFileSync(join(outputDir, name), png);
}

// Text of the SVG elements matching `selector`, in document order.
// Plotly sets zero-width spaces around raised text; a reader does not see them.
export async function textsOf(page, selector) {
  return page.$$eval(selector, (nodes) => nodes.map((node) => node.textContent.replace(/\u200b/g, '')));
}
