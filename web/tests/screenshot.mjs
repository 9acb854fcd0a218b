// The picture of the README: the page in headless Chromium after a pass with H = 10,
// waiting at the repeat prompt. Usage: node screenshot.mjs <picture.png>
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';

import { launchBrowser, openPage, text, waitFor } from './support/browser.mjs';

const picture = process.argv[2];
if (picture === undefined) {
    console.error('usage: node screenshot.mjs <picture.png>');
    process.exit(2);
}

const chromium = await launchBrowser();
try {
    const { page, problems } = await openPage(chromium.browser, { width: 1000, height: 760 });
    await waitFor(page, { all: [text(1, 5, 'Zadajte výšku H='), { cursor: { column: 17, row: 5 } }] });
    await page.keyboard.type('10');
    await page.keyboard.press('Enter');
    await waitFor(page, {
        all: [text(1, 24, 'Opakovať ? (1-áno/2-nie)'), { cursor: { column: 26, row: 24 } }],
    });
    // A steady cursor, so that the picture does not depend on the moment of the blink.
    await page.evaluate(() => {
        window.outflowPage.terminal.options.cursorBlink = false;
    });
    await page.evaluate(() => document.fonts.ready.then(() => undefined));
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
    if (problems.length > 0) throw new Error(problems.join('\n'));
    mkdirSync(dirname(resolve(picture)), { recursive: true });
    await page.screenshot({ path: picture });
    console.log(resolve(picture));
} finally {
    await chromium.close();
}
