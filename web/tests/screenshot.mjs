// The pictures of the README: the page in headless Chromium after a pass with H = 10,
// waiting at the repeat prompt, on a desktop and on a phone turned to landscape (its keys on
// the page beside the screen). Usage: node screenshot.mjs <desktop.png> <phone.png>
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';

import { launchBrowser, openPage, text, waitFor } from './support/browser.mjs';

const pictures = process.argv.slice(2);
if (pictures.length !== 2) {
    console.error('usage: node screenshot.mjs <desktop.png> <phone.png>');
    process.exit(2);
}

const windows = [
    { viewport: { width: 1000, height: 760 }, preferences: {} },
    { viewport: { width: 851, height: 393, deviceScaleFactor: 2 }, preferences: { coarsePointer: true } },
];

async function takePicture(engine, options, picture) {
    const { page, problems, context } = await openPage(engine, options);
    try {
        await waitFor(page, { all: [text(1, 5, 'Zadajte výšku H='), { cursor: { column: 17, row: 5 } }] });
        await page.keyboard.type('10');
        await page.keyboard.press('Enter');
        await waitFor(page, {
            all: [text(1, 24, 'Opakovať ? (1-áno/2-nie)'), { cursor: { column: 26, row: 24 } }],
        });
        // A steady cursor, so that the picture does not depend on the moment of the blink.
        await page.evaluate(() => window.outflowPage.stopBlinking());
        await page.evaluate(() => document.fonts.ready.then(() => undefined));
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
        if (problems.length > 0) throw new Error(problems.join('\n'));
        mkdirSync(dirname(resolve(picture)), { recursive: true });
        await page.screenshot({ path: picture });
        console.log(resolve(picture));
    } finally {
        await context.close();
    }
}

const engine = launchBrowser('chromium');
try {
    for (const [index, options] of windows.entries()) await takePicture(engine, options, pictures[index]);
} finally {
    await engine.close();
}
