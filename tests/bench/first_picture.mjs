// first_picture.mjs PAGE...: opens each scene page in headless Chromium (a
// fresh profile each) and prints the seconds from asking for the page to the
// first screenshot whose middle shows the surfaces' colours. Screenshots wait
// for a frame, so while the figure script is busy cutting surfaces they wait
// too. Run by scripts/bench-meshes, which sets NEROVIX_WEB_DIR.
import { basename, dirname, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const pages = process.argv.slice(2).map((page) => resolve(page));
if (pages.length === 0) {
  console.error('usage: first_picture.mjs PAGE...');
  process.exit(2);
}
process.env.NEROVIX_BROWSER_OUTPUT = dirname(pages[0]);
const { countColouredPixels, launchBrowser } = await import('../browser/browser.mjs');

const viewport = { width: 1200, height: 800 };
// The middle of the plot, clear of the legend on the left and the colour bar
// on the right.
const middle = { x: 300, y: 200, width: 600, height: 400 };
const limitMs = 180000;

for (const page of pages) {
  const browser = await launchBrowser();
  try {
    const tab = await browser.context.newPage();
    await tab.setViewportSize(viewport);
    const started = performance.now();
    await tab.goto(pathToFileURL(page).href, { waitUntil: 'commit' });
    let seconds = null;
    while (performance.now() - started < limitMs) {
      let shot;
      try {
        shot = await tab.screenshot({ timeout: limitMs });
      } catch {
        // Chromium has no frame to capture while it is still setting the page up.
        await new Promise((done) => setTimeout(done, 50));
        continue;
      }
      const drawn = await countColouredPixels(browser.context, shot, middle);
      if (drawn.coloured > drawn.total * 0.02) {
        seconds = (performance.now() - started) / 1000;
        break;
      }
    }
    console.log(`${basename(page)}: first picture ${seconds === null ? `not within ${limitMs / 1000} s` : `after ${seconds.toFixed(1)} s`}`);
  } finally {
    await browser.close();
  }
}
