// The page in a browser: opened from disk, typed at as on a keyboard, a phone's keyboard or
// the page's own keys, its widget's screen read cell by cell and held to the same fixtures as
// the program on a terminal. definePageTests runs the whole set in one engine; each engine's
// test file calls it once, and node's test runner runs the two side by side.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { after, before, test } from 'node:test';

import {
    codeLocation,
    cursor,
    deadlineMs,
    launchBrowser,
    openPage,
    pagePath,
    pageUrl,
    pressCtrlC,
    processorMetrics,
    reportLine,
    rowText,
    run,
    snapshot,
    sourceRoot,
    statusLine,
    text,
    waitFor,
} from './support/browser.mjs';
import { compareScreens, loadScreenFixture, screenImage } from './support/screen_fixture.mjs';
import { texts } from '../texts.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The program's texts as the screen shows them.
const title = `${' '.repeat(21)}Použitie Bernoulliho rovnice:`;
const underline = `${' '.repeat(21)}${'-'.repeat(29)}`;
const heightPrompt = 'Zadajte výšku H=';
const repeatPrompt = 'Opakovať ? (1-áno/2-nie)';
const velocityLine = 'Rýchlosť kvapaliny V=14.01 m/s';
const tankTop = '┌──────────┬────┐';
const yellow = 14;
const lightGrey = 7;
const black = 0;
// The page's theme shows the widget's default colours as light grey on black (checked
// below), so a cell in them looks as one in those PC colours. The widget blanks erased cells
// in the default foreground, where a PC, and the terminal of the native tests, keep the pen's.
const themeDefaults = { fg: lightGrey, bg: black };

const titleShown = { all: [text(1, 1, title), text(1, 2, underline)] };
const heightPromptShown = { all: [text(1, 5, heightPrompt), { cursor: { column: 17, row: 5 } }] };
const repeatPromptShown = { all: [text(1, 24, repeatPrompt), { cursor: { column: 26, row: 24 } }] };
const ended = { ended: true };

// The page's budget: one file, its size and its size as a server would send it compressed.
// The program's three languages and their option take 5 KB of it (2 KB compressed), the
// page's own texts in the three languages some more.
const largestPage = 430000;
const largestCompressedPage = 123000;
// The pauses of a pass before the height prompt: 500 ms after the clear, 1000 ms after the
// title, and three of 500 ms around the figure's labels.
const pausesBeforePromptMs = 3000;
const pausesAfterTitleMs = 2500;

const phone = { width: 360, height: 640, deviceScaleFactor: 3 };
const touch = { coarsePointer: true };

export function definePageTests(engineName) {
    let engine;

    before(async () => {
        engine = launchBrowser(engineName);
    });

    after(async () => {
        await engine?.close();
    });

    // Each test has a page of its own and ends by checking that nothing went wrong on it.
    async function withPage(body, options) {
        const opened = await openPage(engine, options);
        try {
            await body(opened);
            assert.deepEqual(opened.problems, [], 'the page reported problems');
        } finally {
            await opened.context.close();
        }
    }

    // Only where the DevTools protocol reaches: Chromium.
    function devToolsTest(name, body) {
        test(name, { skip: !['chromium'].includes(engineName) && 'needs the DevTools protocol' }, body);
    }

    async function typeHeight(page, keys) {
        await waitFor(page, heightPromptShown);
        for (const key of keys) {
            if (key.length > 1) {
                await page.keyboard.press(key);
            } else {
                await page.keyboard.type(key);
            }
        }
    }

    async function expectEnd(page, status) {
        await waitFor(page, ended);
        const line = await statusLine(page);
        assert.equal(line.shown, true, 'the status line is shown');
        assert.equal(line.exitStatus, String(status));
        assert.match(line.text, new RegExp(`\\b${status}\\b`));
        return line;
    }

    // The page served over http, with every request the server saw and its answer.
    async function serve(body) {
        const seen = [];
        const server = createServer((request, response) => {
            const found = request.url === '/outflow.html';
            seen.push(`${request.method} ${request.url} ${found ? 200 : 404}`);
            response.writeHead(found ? 200 : 404, { 'Content-Type': 'text/html; charset=utf-8' });
            response.end(found ? readFileSync(pagePath) : '');
        });
        await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
        try {
            await body(`http://127.0.0.1:${server.address().port}/outflow.html`, seen);
        } finally {
            server.close();
        }
    }

    test('the page is one file within its budget that needs nothing else, from disk and over http', async (t) => {
        const bytes = readFileSync(pagePath);
        const compressed = gzipSync(bytes, { level: 9 }).length;
        t.diagnostic(`${pagePath}: ${bytes.length} bytes, ${compressed} compressed (gzip -9)`);
        assert.ok(bytes.length <= largestPage, `${bytes.length} bytes`);
        assert.ok(compressed <= largestCompressedPage, `${compressed} bytes compressed`);
        await withPage(async ({ page, requests }) => {
            await waitFor(page, titleShown);
            const elsewhere = requests.filter((url) => url !== pageUrl && !url.startsWith('data:'));
            assert.deepEqual(elsewhere, [], 'requests beyond the page itself');
        });
        await serve(async (url, seen) => {
            await withPage(async ({ page, requests }) => {
                await waitFor(page, titleShown);
                const elsewhere = requests.filter((asked) => asked !== url && !asked.startsWith('data:'));
                assert.deepEqual(elsewhere, [], 'requests beyond the page itself');
            }, { url });
            assert.deepEqual(seen, ['GET /outflow.html 200'], 'what the server was asked');
        });
    });

    test('the page has a title, an explanation, an icon of its own, and an 80x25 PC screen that has the focus', async () => {
        await withPage(async ({ page }) => {
            const shown = await page.evaluate(() => {
                const { terminal } = window.outflowPage;
                return {
                    title: document.title,
                    explanation: document.getElementById('explanation').textContent,
                    explanationOpen: document.getElementById('explanation').open,
                    noscript: document.querySelector('noscript').textContent,
                    icon: document.querySelector('link[rel=icon]').href,
                    viewport: document.querySelector('meta[name=viewport]').content,
                    columns: terminal.cols,
                    rows: terminal.rows,
                    cursorStyle: terminal.options.cursorStyle,
                    theme: terminal.options.theme,
                    focused: document.getElementById('terminal').contains(document.activeElement),
                };
            });
            assert.match(shown.title, /Bernoulli/);
            assert.match(shown.explanation, /Enter/);
            assert.match(shown.explanation, /Ctrl\+C/);
            // The constant as the program computes it, and a height typed as it reads one.
            assert.match(shown.explanation, /√\(19\.62·H\)/);
            assert.match(shown.explanation, /desatinnou bodkou/);
            assert.match(shown.explanation, /2\.5/);
            assert.doesNotMatch(shown.explanation, /19,62/);
            assert.equal(shown.explanationOpen, true, 'the explanation is open on a desktop');
            assert.match(shown.noscript, /JavaScript/);
            assert.match(shown.noscript, /zapnite/);
            assert.match(shown.icon, /^data:image\/svg\+xml,/);
            // Pinch zoom stays allowed.
            assert.doesNotMatch(shown.viewport, /user-scalable|maximum-scale/);
            assert.deepEqual([shown.columns, shown.rows], [80, 25]);
            assert.equal(shown.cursorStyle, 'underline');
            assert.equal(shown.focused, true, 'the terminal has the focus on load');
            checkPalette(shown.theme, 4.5);
            assert.deepEqual([shown.theme.foreground, shown.theme.background], ['#aaaaaa', '#000000']);
        });
    });

    // The widget's colours in its own order (red first) against the PC's (blue first): each
    // keeps the PC colour's hue (a grey stays grey), stands at least `least`:1 on black, and
    // each bright one above its dark twin.
    const widgetColours = [
        ['red', '#aa0000'], ['green', '#00aa00'], ['yellow', '#aa5500'], ['blue', '#0000aa'],
        ['magenta', '#aa00aa'], ['cyan', '#00aaaa'], ['white', '#aaaaaa'], ['brightBlack', '#555555'],
        ['brightRed', '#ff5555'], ['brightGreen', '#55ff55'], ['brightYellow', '#ffff55'],
        ['brightBlue', '#5555ff'], ['brightMagenta', '#ff55ff'], ['brightCyan', '#55ffff'],
        ['brightWhite', '#ffffff'],
    ];

    function checkPalette(theme, least) {
        assert.equal(theme.black, '#000000');
        for (const [name, pc] of widgetColours) {
            const colour = theme[name];
            const [hue, pcHue] = [hueOf(colour), hueOf(pc)];
            assert.ok(hue === null ? pcHue === null : Math.abs(hue - pcHue) <= 1, `${name} ${colour}: hue ${hue}, the PC's ${pcHue}`);
            assert.ok(contrastOnBlack(colour) >= least, `${name} ${colour}: ${contrastOnBlack(colour).toFixed(2)}:1 on black`);
            const twin = `bright${name[0].toUpperCase()}${name.slice(1)}`;
            if (theme[twin] !== undefined && name !== 'white') {
                assert.ok(contrastOnBlack(theme[twin]) > contrastOnBlack(colour), `${twin} above ${name}`);
            }
        }
    }

    // Where the screen stands and how large it is drawn, in the page's pixels and the display's;
    // which of its cells are in view, in its own scrolling and in the window (or the part of it
    // a phone's keyboard leaves); and what else the page shows.
    function measureFit(page) {
        return page.evaluate(() => {
            const box = (element) => element.getBoundingClientRect();
            const host = document.getElementById('terminal');
            const frame = box(host);
            const screen = box(document.querySelector('.xterm-screen'));
            const row = box(document.querySelector('.xterm-rows > div'));
            const view = window.visualViewport;
            const inView = {
                left: Math.max(frame.left + host.clientLeft, 0),
                right: Math.min(frame.left + host.clientLeft + host.clientWidth, view.width),
                top: Math.max(frame.top + host.clientTop, 0),
                bottom: Math.min(frame.top + host.clientTop + host.clientHeight, view.height),
            };
            const cell = { width: screen.width / 80, height: screen.height / 25 };
            // The 1-based columns and rows wholly in view.
            const seen = {
                firstColumn: Math.ceil((inView.left - screen.left) / cell.width - 0.01) + 1,
                lastColumn: Math.floor((inView.right - screen.left) / cell.width + 0.01),
                firstRow: Math.ceil((inView.top - screen.top) / cell.height - 0.01) + 1,
                lastRow: Math.floor((inView.bottom - screen.top) / cell.height + 0.01),
            };
            const keys = [...document.querySelectorAll('#keys button')].map(box);
            const explanation = document.getElementById('explanation');
            const decimalHint = document.getElementById('decimal-hint');
            const hintBox = box(decimalHint);
            const { terminal } = window.outflowPage;
            return {
                fontSize: terminal.options.fontSize,
                screen: { left: frame.left, top: frame.top, right: frame.right, bottom: frame.bottom },
                rowDevicePixels: row.height * window.devicePixelRatio,
                width: document.documentElement.clientWidth,
                height: document.documentElement.clientHeight,
                seen,
                cursor: { column: terminal.buffer.active.cursorX + 1, row: terminal.buffer.active.cursorY + 1 },
                keys: keys.filter((key) => key.width > 0).map((key) => ({ right: key.right, bottom: key.bottom })),
                explanationOpen: explanation.open,
                turnHint: !document.getElementById('turn-hint').hidden,
                decimalHintShown: hintBox.height > 0 && hintBox.top >= 0 && hintBox.bottom <= view.height &&
                    decimalHint.textContent.includes('2.5'),
                scrolls: document.documentElement.scrollHeight > document.documentElement.clientHeight,
                scrollsSideways: document.documentElement.scrollWidth > document.documentElement.clientWidth,
            };
        });
    }

    // The part of the screen a student needs at a prompt: the line from its start to a few
    // cells past the cursor, and the rows next to it.
    function checkCursorInView(fit, where) {
        const { seen, cursor } = fit;
        assert.ok(seen.firstColumn <= 1 && seen.lastColumn >= Math.min(80, cursor.column + 4),
            `${where}: columns ${seen.firstColumn}-${seen.lastColumn} in view, the cursor at ${cursor.column}`);
        assert.ok(seen.firstRow <= Math.max(1, cursor.row - 1) && seen.lastRow >= Math.min(25, cursor.row + 1),
            `${where}: rows ${seen.firstRow}-${seen.lastRow} in view, the cursor on ${cursor.row}`);
    }

    // Phones in portrait and landscape, tablets, desktops, and desktops zoomed in (the window's
    // size in the page's pixels divided by the zoom, the display's pixels to each multiplied).
    const zoomed = (width, height, percent) => ({
        width: Math.round(width * 100 / percent), height: Math.round(height * 100 / percent), deviceScaleFactor: percent / 100,
    });
    const devices = [
        { name: 'small phone, portrait', viewport: { width: 320, height: 568, deviceScaleFactor: 2 }, touch: true, folded: true, turn: true },
        { name: 'phone, portrait', viewport: phone, touch: true, folded: true, turn: true },
        { name: 'large phone, portrait', viewport: { width: 412, height: 915, deviceScaleFactor: 2.625 }, touch: true, folded: true, turn: true },
        { name: 'phone, landscape', viewport: { width: 851, height: 393, deviceScaleFactor: 2.75 }, touch: true, folded: true, landscape: true },
        { name: 'large phone, landscape', viewport: { width: 915, height: 412, deviceScaleFactor: 2.625 }, touch: true, folded: true, landscape: true },
        { name: 'small phone, landscape', viewport: { width: 568, height: 320, deviceScaleFactor: 2 }, touch: true, folded: true, landscape: true },
        { name: 'tablet, portrait', viewport: { width: 768, height: 1024, deviceScaleFactor: 2 }, touch: true },
        { name: 'tablet, landscape', viewport: { width: 1024, height: 768, deviceScaleFactor: 2 }, touch: true },
        { name: 'desktop', viewport: { width: 1366, height: 768, deviceScaleFactor: 1 }, desktop: true },
        { name: 'desktop at 200 %', viewport: zoomed(1366, 768, 200), folded: true, zoomOf: 'desktop' },
        { name: 'large desktop', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1 }, desktop: true },
        { name: 'large desktop at 150 %', viewport: zoomed(1920, 1080, 150), folded: true, zoomOf: 'large desktop' },
        { name: 'large desktop at 200 %', viewport: zoomed(1920, 1080, 200), folded: true, zoomOf: 'large desktop' },
        { name: 'square desktop', viewport: { width: 1280, height: 1024, deviceScaleFactor: 1 }, desktop: true },
        { name: 'square desktop at 200 %', viewport: zoomed(1280, 1024, 200), folded: true, zoomOf: 'square desktop' },
        { name: 'square desktop at 400 %', viewport: zoomed(1280, 1024, 400), folded: true, zoomOf: 'square desktop' },
    ];

    test('the screen is legible on every device, the part around the cursor in view, and zooming in enlarges it', async (t) => {
        const measured = new Map();
        t.diagnostic(`device (${engineName}) | viewport | font px | row, display px | share of width / height | columns in view`);
        for (const device of devices) {
            await withPage(async ({ page }) => {
                await waitFor(page, heightPromptShown);
                const fit = await measureFit(page);
                measured.set(device.name, fit);
                const { screen } = fit;
                const share = {
                    width: (screen.right - screen.left) / fit.width,
                    height: (screen.bottom - screen.top) / fit.height,
                };
                const { width, height, deviceScaleFactor } = device.viewport;
                t.diagnostic(
                    `${device.name} | ${width}x${height} @${deviceScaleFactor} | ${fit.fontSize} | ` +
                        `${fit.rowDevicePixels.toFixed(1)} | ${(share.width * 100).toFixed(0)} % / ` +
                        `${(share.height * 100).toFixed(0)} % | ${fit.seen.firstColumn}-${fit.seen.lastColumn}`,
                );
                const where = `${device.name}: ${JSON.stringify(fit)}`;
                // Legible: 10 px of the page on a touch screen, 10 of the display's on a desktop.
                const legible = device.touch ? 10 : 10 / deviceScaleFactor;
                assert.ok(fit.fontSize >= legible, `${where}: a font below ${legible} px`);
                if (device.name === 'square desktop at 400 %') {
                    assert.deepEqual([fit.seen.firstColumn, fit.seen.lastColumn], [1, 80], `${where}: the whole width`);
                }
                // The screen's frame is never wider or taller than the window: all of it can
                // be scrolled into view, and the page itself never scrolls sideways.
                assert.ok(screen.left >= 0 && screen.right <= fit.width, where);
                assert.ok(screen.bottom - screen.top <= fit.height, where);
                assert.equal(fit.scrollsSideways, false, `${where}: the page scrolls sideways`);
                checkCursorInView(fit, where);
                assert.equal(fit.decimalHintShown, true, `${where}: the decimal point's hint at the height prompt`);
                if (device.landscape) {
                    assert.ok(Math.max(share.width, share.height) >= 0.85, `${where}: share of the room`);
                }
                if (device.touch) {
                    assert.equal(fit.keys.length, 4, `${where}: the keys on the page`);
                    for (const key of fit.keys) {
                        assert.ok(key.right <= fit.width && key.bottom <= fit.height, `${where}: a key out of reach`);
                    }
                } else {
                    assert.equal(fit.keys.length, 0, `${where}: no keys on the page without a touch screen`);
                }
                assert.equal(fit.explanationOpen, !device.folded, `${where}: the explanation folded on a small window`);
                if (device.desktop) {
                    assert.equal(fit.scrolls, false, `${where}: the page does not scroll`);
                    assert.ok(share.height >= 0.6, `${where}: share of the height`);
                }
                assert.equal(fit.turnHint, device.turn === true, `${where}: the hint to turn the phone`);
                if (device.zoomOf !== undefined) {
                    const unzoomed = measured.get(device.zoomOf);
                    assert.ok(fit.rowDevicePixels >= unzoomed.rowDevicePixels,
                        `${where}: rows smaller on the display than at 100 % (${unzoomed.rowDevicePixels})`);
                }
            }, { viewport: device.viewport, preferences: { coarsePointer: device.touch === true } });
        }
        const large = measured.get('large desktop');
        assert.ok(large.fontSize > measured.get('desktop').fontSize, 'a larger window, a larger font');
    });

    // The page's fitting after a change of the window: two frames, for the fit and for what
    // the fit changed in the layout.
    const settled = (page) => page.evaluate(() => new Promise((done) => {
        requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(done)));
    }));

    test('zooming in on the open page never makes the screen smaller on the display, nor the page wider than the window', async (t) => {
        for (const [width, height] of [[1920, 1080], [1366, 768], [1280, 1024]]) {
            await withPage(async ({ page }) => {
                await waitFor(page, heightPromptShown);
                let unzoomed = null;
                const rows = [];
                for (const percent of [100, 110, 125, 150, 200, 300, 400, 100]) {
                    const viewport = zoomed(width, height, percent);
                    await page.setViewport(viewport);
                    await page.waitForFunction((w) => window.innerWidth === w, { timeout: deadlineMs }, viewport.width);
                    await settled(page);
                    const fit = await measureFit(page);
                    rows.push(`${percent} %: ${fit.rowDevicePixels}`);
                    const where = `${width}x${height} at ${percent} %: ${JSON.stringify(fit)}`;
                    unzoomed ??= fit;
                    assert.ok(fit.rowDevicePixels >= unzoomed.rowDevicePixels, `${where}: rows smaller than at 100 % (${unzoomed.rowDevicePixels})`);
                    assert.equal(fit.scrollsSideways, false, `${where}: the page scrolls sideways`);
                    assert.ok(fit.screen.left >= 0 && fit.screen.right <= fit.width, `${where}: the screen cut`);
                    checkCursorInView(fit, where);
                }
                t.diagnostic(`${width}x${height}, a row in display px: ${rows.join(', ')}`);
            }, { viewport: { width, height, deviceScaleFactor: 1 } });
        }
    });

    test('on a compact window the folded explanation opens where it is read, and the screen still fits', async () => {
        await withPage(async ({ page }) => {
            // At the repeat prompt, at the foot of the screen, the window has followed the
            // cursor down; the reader scrolls back up to the explanation and opens it.
            await typeHeight(page, ['1', '0', 'Enter']);
            await waitFor(page, repeatPromptShown);
            await page.evaluate(() => window.scrollTo(0, 0));
            await page.click('summary');
            await settled(page);
            const shown = await page.evaluate(() => {
                const box = document.querySelector('#explanation p').getBoundingClientRect();
                return { open: document.getElementById('explanation').open, top: box.top, bottom: box.bottom, height: window.innerHeight };
            });
            assert.equal(shown.open, true);
            assert.ok(shown.top >= 0 && shown.top < shown.height, JSON.stringify(shown));
            const fit = await measureFit(page);
            assert.ok(fit.screen.left >= 0 && fit.screen.right <= fit.width && fit.screen.bottom - fit.screen.top <= fit.height, JSON.stringify(fit));
        }, { viewport: zoomed(1366, 768, 200) });
    });

    test('in portrait a swipe reaches the rest of the screen, and the cursor is followed through a pass', async () => {
        for (const viewport of [{ width: 320, height: 568, deviceScaleFactor: 2 }, phone]) {
            await withPage(async ({ page }) => {
                await waitFor(page, heightPromptShown);
                const where = `${viewport.width}x${viewport.height}`;
                // The figure, right of the prompt, is out of view until the screen is swiped.
                assert.ok((await measureFit(page)).seen.lastColumn < 70, where);
                await page.evaluate(() => {
                    const host = document.getElementById('terminal');
                    host.scrollLeft = host.scrollWidth;
                });
                assert.equal((await measureFit(page)).seen.lastColumn, 80, `${where}: swiped to the right edge`);
                await page.keyboard.type('10');
                await page.keyboard.press('Enter');
                await waitFor(page, repeatPromptShown);
                checkCursorInView(await measureFit(page), `${where}, the repeat prompt`);
            }, { viewport, preferences: touch });
        }
    });

    test('a phone\'s keyboard opening keeps the font, and the cursor\'s rows stay in view above it', async () => {
        const cases = [
            { name: 'landscape', viewport: { width: 851, height: 393, deviceScaleFactor: 2.75 }, keyboard: 180 },
            { name: 'portrait', viewport: phone, keyboard: 330 },
        ];
        for (const { name, viewport, keyboard } of cases) {
            await withPage(async ({ page }) => {
                await waitFor(page, heightPromptShown);
                await (await page.$('#terminal')).tap();
                const before = await measureFit(page);
                // The keyboard takes the lower part of the window.
                await page.setViewport({ ...viewport, height: viewport.height - keyboard, hasTouch: true, isMobile: true });
                await page.waitForFunction((height) => document.documentElement.clientHeight === height,
                    { timeout: deadlineMs }, viewport.height - keyboard);
                await page.keyboard.type('10');
                await waitFor(page, text(17, 5, '10'));
                const typing = await measureFit(page);
                assert.equal(typing.fontSize, before.fontSize, `${name}: the font with the keyboard open`);
                checkCursorInView(typing, `${name}, typing`);
                await page.keyboard.press('Enter');
                await waitFor(page, repeatPromptShown);
                checkCursorInView(await measureFit(page), `${name}, the repeat prompt`);
            }, { viewport, preferences: touch });
        }
    });

    test('a pass with H = 10 shows the screen of the terminal fixture, and the answer 2 ends with status 0', async () => {
        await withPage(async ({ page }) => {
            // A typing slip on the way: Backspace goes through the key decoder too.
            await typeHeight(page, ['1', '9', 'Backspace', '0', 'Enter']);
            await waitFor(page, repeatPromptShown);
            const expected = loadScreenFixture(join(sourceRoot, 'tests', 'fixtures', 'pass_h10.screen'));
            const differences = compareScreens(expected, screenImage(await snapshot(page), themeDefaults), 'asSeen');
            assert.deepEqual(differences, [], 'the widget shows the pass as a terminal does');

            await page.keyboard.type('2');
            await page.keyboard.press('Enter');
            const line = await expectEnd(page, 0);
            const { standardOutput, standardError } = await run(page);
            assert.deepEqual([standardOutput, standardError], ['', ''], 'no report, no note');
            assert.doesNotMatch(line.text, /Runtime error/);
            assert.equal((await rowText(page, 24)).trimEnd(), `${repeatPrompt} 2`);
            assert.deepEqual(await cursor(page), { column: 1, row: 25 });
        });
    });

    // Letters typed at the height prompt, Slovak ones too, reach the program through the key
    // decoder as code page 852 and are echoed back as they were typed.
    for (const typed of ['abc', 'ťah']) {
        test(`"${typed}" at the height prompt gives the 106 report at the cursor and in the status line`, async () => {
            const report = reportLine(106, codeLocation('height_read_check'));
            await withPage(async ({ page }) => {
                await typeHeight(page, [...typed, 'Enter']);
                const line = await expectEnd(page, 106);
                assert.equal((await rowText(page, 5)).slice(0, 19), `${heightPrompt}${typed}`);
                // The echoed Enter left the cursor at the start of row 6, beside the figure.
                assert.equal((await rowText(page, 6)).slice(0, 51), report.padEnd(51, ' '));
                assert.deepEqual(await cursor(page), { column: 1, row: 7 });
                assert.equal((await run(page)).standardOutput, `${report}\r\n`);
                assert.ok(line.text.includes(report), line.text);
            });
        });
    }

    test('Ctrl-C while typing shows "^C" after the typed text and ends with status 255', async () => {
        await withPage(async ({ page }) => {
            await typeHeight(page, ['1', '2']);
            await waitFor(page, text(17, 5, '12'));
            await pressCtrlC(page);
            const line = await expectEnd(page, 255);
            assert.equal((await rowText(page, 5)).slice(0, 20), `${heightPrompt}12^C`);
            const screen = screenImage(await snapshot(page), themeDefaults);
            for (const column of [19, 20]) {
                const cell = screen.cells[4 * 80 + column - 1];
                assert.deepEqual([cell.fg, cell.bg], [yellow, black], `colours at (${column},5)`);
            }
            assert.deepEqual(await cursor(page), { column: 1, row: 6 });
            assert.equal((await run(page)).standardOutput, '', 'no report');
            assert.doesNotMatch(line.text, /Runtime error/);
        });
    });

    test('the pauses are kept, and the page spends no processor time in them', async (t) => {
        await withPage(async ({ page }) => {
            const cdp = engine.devTools ? await page.createCDPSession() : null;
            await cdp?.send('Performance.enable');
            // From the title on, the pass is in its pauses but for drawing the figure and its
            // two labels.
            const titleAt = await waitFor(page, titleShown);
            const before = cdp && (await processorMetrics(cdp));
            const promptAt = await waitFor(page, heightPromptShown);
            const after = cdp && (await processorMetrics(cdp));

            const toPrompt = promptAt - (await run(page)).mainStartedAt;
            t.diagnostic(`height prompt ${toPrompt.toFixed(1)} ms after the program's start`);
            assert.ok(toPrompt >= pausesBeforePromptMs - 20, `${toPrompt} ms`);
            assert.ok(toPrompt < pausesBeforePromptMs + 1500, `${toPrompt} ms`);
            assert.ok(promptAt - titleAt >= pausesAfterTitleMs - 20, `${promptAt - titleAt} ms`);
            if (cdp === null) return;
            const wall = after.at - before.at;
            const task = (after.task - before.task) / wall;
            const script = (after.script - before.script) / wall;
            t.diagnostic(
                `over ${(wall * 1000).toFixed(0)} ms of pauses: main thread busy ` +
                    `${(task * 100).toFixed(2)} %, running script ${(script * 100).toFixed(2)} %`,
            );
            // A busy wait would keep the thread running script all the time; what runs here is
            // the drawing of the figure and its labels, and the blinking cursor.
            assert.ok(script < 0.05, `script ran ${(script * 100).toFixed(2)} % of the time`);
            assert.ok(task < 0.25, `the main thread was busy ${(task * 100).toFixed(2)} % of the time`);
        });
    });

    devToolsTest('the bell sounds a tone through WebAudio', async () => {
        await withPage(async ({ page }) => {
            const cdp = await page.createCDPSession();
            // Every audio node the page makes: the context's destination first, then the tone.
            const nodeTypes = [];
            let toneMade;
            const tone = new Promise((resolve) => {
                toneMade = resolve;
            });
            cdp.on('WebAudio.audioNodeCreated', ({ node }) => {
                nodeTypes.push(node.nodeType);
                if (node.nodeType === 'Oscillator') toneMade();
            });
            await cdp.send('WebAudio.enable');
            await waitFor(page, titleShown);
            assert.deepEqual(nodeTypes, [], 'no sound before the bell');
            // What a present sends for the console's bell: the byte 7 in the widget's stream.
            await page.evaluate(() => window.outflowPage.terminal.write('\x07'));
            let timer;
            const deadline = new Promise((resolve) => {
                timer = setTimeout(resolve, deadlineMs);
            });
            await Promise.race([tone, deadline]);
            clearTimeout(timer);
            assert.ok(nodeTypes.includes('Oscillator'), `audio nodes made: ${nodeTypes.join(', ')}`);
        });
    });

    test('after the end, Enter and the button each start the program again', async () => {
        await withPage(async ({ page }) => {
            for (const startAgain of [
                () => page.keyboard.press('Enter'),
                () => page.click('#restart'),
            ]) {
                // Ctrl-C in the pause after the title ends the run after the figure's top row.
                await waitFor(page, titleShown);
                await pressCtrlC(page);
                await expectEnd(page, 255);
                assert.equal((await rowText(page, 5)).slice(52, 69), tankTop);
                assert.equal((await rowText(page, 6)).slice(0, 2), '^C');

                await startAgain();
                const again = await page.evaluate(() => ({
                    exitStatus: window.outflowPage.run.exitStatus,
                    typed: window.outflowPage.run.keyboard.typed.length,
                    statusHidden: document.getElementById('status').hidden,
                }));
                assert.deepEqual(again, { exitStatus: null, typed: 0, statusHidden: true });
            }
            await waitFor(page, heightPromptShown);
            assert.equal((await rowText(page, 6)).trim(), '|          |    |', 'a new screen');
        });
    });

    // A press of the break key as the page's script makes it, on the widget's way for keys.
    function breakKeyAfterRestart(page, delayMs) {
        return page.evaluate((delay) => {
            const { terminal } = window.outflowPage;
            document.getElementById('restart').click();
            if (delay === 0) {
                terminal.input('\x03', true);
                return window.outflowPage.run.mainStartedAt;
            }
            return new Promise((pressed) => {
                setTimeout(() => {
                    terminal.input('\x03', true);
                    pressed(window.outflowPage.run.mainStartedAt);
                }, delay);
            });
        }, delayMs);
    }

    test('Ctrl+C pressed at once after a restart ends the new run', async () => {
        await withPage(async ({ page }) => {
            await waitFor(page, titleShown);
            await pressCtrlC(page);
            await expectEnd(page, 255);
            for (const delayMs of [0, 1, 2, 3, 5]) {
                const mainStartedAt = await breakKeyAfterRestart(page, delayMs);
                // The restart has begun the run before it returns: no press comes before the
                // run watches the key.
                assert.notEqual(mainStartedAt, null, `${delayMs} ms`);
                await expectEnd(page, 255);
                // The break is seen at the first check, after the title is drawn.
                assert.equal((await rowText(page, 1)).trimEnd(), `${title}^C`, `${delayMs} ms`);
                assert.deepEqual(await cursor(page), { column: 1, row: 2 }, `${delayMs} ms`);
            }
        });
    });

    // What a phone's keyboard sends, as input events on the widget's text field: a browser
    // sends beforeinput, and input only when beforeinput was not cancelled.
    function phoneInput(page, events) {
        return page.evaluate((list) => {
            const field = window.outflowPage.terminal.textarea;
            for (const { type, inputType, data, value } of list) {
                if (value !== undefined) field.value = value;
                if (type === 'composition') {
                    field.dispatchEvent(new CompositionEvent(inputType, { data, bubbles: true }));
                    continue;
                }
                const init = { inputType, data: data ?? null, bubbles: true };
                const taken = !field.dispatchEvent(new InputEvent('beforeinput', { ...init, cancelable: true }));
                if (!taken) field.dispatchEvent(new InputEvent('input', init));
            }
        }, events);
    }

    const insertText = (data) => ({ inputType: 'insertText', data });
    // A word suggested and taken: the composition shows it as it grows, then commits it.
    const composed = (word) => [
        { type: 'composition', inputType: 'compositionstart', data: '', value: '' },
        { type: 'composition', inputType: 'compositionupdate', data: word, value: word },
        { inputType: 'insertCompositionText', data: word },
        { type: 'composition', inputType: 'compositionend', data: word },
    ];

    test('passes typed on a phone with its keyboard\'s input events alone', async () => {
        await withPage(async ({ page }) => {
            await waitFor(page, heightPromptShown);
            const host = await page.$('#terminal');
            await host.tap();
            assert.equal(await page.evaluate(() => document.activeElement === window.outflowPage.terminal.textarea),
                true, 'a tap on the screen gives the widget the focus');
            await phoneInput(page, [insertText('1')]);
            await waitFor(page, text(17, 5, '1'));
            await phoneInput(page, composed('0'));
            await waitFor(page, text(17, 5, '10'));
            await phoneInput(page, [{ inputType: 'insertLineBreak' }]);
            await waitFor(page, repeatPromptShown);
            assert.equal((await rowText(page, 5)).slice(0, 19), `${heightPrompt}10 `, 'nothing typed twice');
            assert.equal((await rowText(page, 17)).trim(), velocityLine);
            // Another pass, its line ended by the other kind of line break; then a line ended by
            // a newline that the keyboard commits as text.
            await phoneInput(page, [insertText('1'), { inputType: 'insertParagraph' }]);
            await waitFor(page, heightPromptShown);
            await phoneInput(page, [insertText('4'), insertText('\n')]);
            await waitFor(page, repeatPromptShown);
            assert.equal((await rowText(page, 5)).slice(0, 19), `${heightPrompt}4  `);
            await phoneInput(page, [insertText('2'), { inputType: 'insertLineBreak' }]);
            await expectEnd(page, 0);
            assert.equal((await rowText(page, 24)).trimEnd(), `${repeatPrompt} 2`);
        }, { viewport: phone, preferences: touch });
    });

    test('the keys on the page erase one, erase all, and break, as the keyboard\'s do', async () => {
        await withPage(async ({ page }) => {
            await waitFor(page, heightPromptShown);
            const key = (name) => page.$(`#keys button[data-key=${name}]`);
            await phoneInput(page, [insertText('1'), insertText('2')]);
            await waitFor(page, text(17, 5, '12'));
            await (await key('backspace')).tap();
            await waitFor(page, { all: [text(17, 5, '1 '), { cursor: { column: 18, row: 5 } }] });
            await (await key('escape')).tap();
            await waitFor(page, { cursor: { column: 17, row: 5 } });
            // The phone keyboard's own Backspace.
            await phoneInput(page, [insertText('7'), insertText('8'), { inputType: 'deleteContentBackward' }]);
            await waitFor(page, { all: [text(17, 5, '7 '), { cursor: { column: 18, row: 5 } }] });
            assert.equal(await page.evaluate(() => document.activeElement === window.outflowPage.terminal.textarea),
                true, 'the keys leave the focus in the widget');
            await (await key('break')).tap();
            await expectEnd(page, 255);
            assert.equal((await rowText(page, 5)).slice(0, 20), `${heightPrompt}7^C `);
            // After the end the page's Enter starts the program again.
            await (await key('enter')).tap();
            await waitFor(page, titleShown);
        }, { viewport: phone, preferences: touch });
    });

    // A phone keyboard's edits as a browser makes them: a key event 229, then beforeinput, the
    // field's text changed as the edit says (unless beforeinput was cancelled), and input; in
    // the same task as the key event or in a later one. Compositions show their text in the
    // field as they grow; an autocorrection selects the word it replaces.
    function phoneEdits(page, edits, later) {
        return page.evaluate(async (list, inLaterTask) => {
            const field = window.outflowPage.terminal.textarea;
            const fieldAfterEach = [];
            const apply = ({ kind, inputType, data, replaces }) => {
                if (kind === 'composition') {
                    if (inputType === 'compositionupdate') field.value = data;
                    field.dispatchEvent(new CompositionEvent(inputType, { data, bubbles: true }));
                    return;
                }
                if (replaces !== undefined) {
                    const at = field.value.lastIndexOf(replaces);
                    field.setSelectionRange(at, at + replaces.length);
                }
                const init = { inputType, data: data ?? null, bubbles: true };
                const cancelable = !inputType.endsWith('CompositionText');
                if (!field.dispatchEvent(new InputEvent('beforeinput', { ...init, cancelable }))) return;
                const { value, selectionStart: from, selectionEnd: to } = field;
                if (inputType.startsWith('delete')) {
                    field.value = value.slice(0, Math.max(0, from - (from === to ? 1 : 0))) + value.slice(to);
                } else if (inputType === 'insertCompositionText') {
                    field.value = value;
                } else {
                    const text = inputType === 'insertLineBreak' || inputType === 'insertParagraph' ? '\n' : data;
                    field.value = value.slice(0, from) + text + value.slice(to);
                }
                field.dispatchEvent(new InputEvent('input', init));
            };
            for (const edit of list) {
                field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Unidentified', keyCode: 229, bubbles: true, cancelable: true }));
                if (inLaterTask) await new Promise((next) => setTimeout(next, 0));
                apply(edit);
                field.dispatchEvent(new KeyboardEvent('keyup', { key: 'Unidentified', keyCode: 229, bubbles: true }));
                fieldAfterEach.push(field.value);
            }
            return fieldAfterEach;
        }, edits, later);
    }

    const typedText = (data) => ({ inputType: 'insertText', data });
    const composition = (...growing) => [
        { kind: 'composition', inputType: 'compositionstart', data: '' },
        ...growing.flatMap((data) => [
            { kind: 'composition', inputType: 'compositionupdate', data },
            { inputType: 'insertCompositionText', data },
        ]),
        { kind: 'composition', inputType: 'compositionend', data: growing.at(-1) },
    ];
    const lineBreak = { inputType: 'insertLineBreak' };

    // Each path ends the line and is judged by what the program made of it: the line echoed
    // at the prompt and the velocity, or the report of what it could not read.
    const phonePaths = [
        { name: 'characters committed one by one', edits: [...'12.5'].map(typedText), line: '12.5', velocity: '15.66' },
        { name: 'a composition of several characters', edits: composition('1', '12', '12.', '12.5'), line: '12.5', velocity: '15.66' },
        { name: 'a composition that is corrected as it grows', edits: composition('1', '1O', '10'), line: '10', velocity: '14.01' },
        {
            name: 'an autocorrection that replaces a word',
            edits: [{ kind: 'composition', inputType: 'compositionstart', data: '' },
                { kind: 'composition', inputType: 'compositionupdate', data: '1O' },
                { inputType: 'insertCompositionText', data: '1O' },
                { inputType: 'insertReplacementText', data: '10', replaces: '1O' },
                { kind: 'composition', inputType: 'compositionend', data: '10' }],
            line: '10', velocity: '14.01',
        },
        { name: 'a deletion in the empty field', edits: [typedText('4'), typedText('7'), { inputType: 'deleteContentBackward' }], line: '4', velocity: '8.86' },
        { name: 'a line break as a paragraph', edits: [typedText('4')], end: { inputType: 'insertParagraph' }, line: '4', velocity: '8.86' },
        { name: 'a line break committed as text', edits: [typedText('4')], end: typedText('\n'), line: '4', velocity: '8.86' },
        { name: 'a comma where the point belongs', edits: [...'2,5'].map(typedText), line: '2,5', status: 106 },
    ];

    test('every path of a phone\'s keyboard types what it shows, the text in the same task or a later one, and the field stays empty', async () => {
        await withPage(async ({ page }) => {
            for (const later of [false, true]) {
                for (const path of phonePaths) {
                    const where = `${path.name}, ${later ? 'in a later task' : 'in the same task'}`;
                    if ((await run(page)).exitStatus !== null) await page.click('#restart');
                    await waitFor(page, heightPromptShown);
                    const fields = await phoneEdits(page, [...path.edits, path.end ?? lineBreak], later);
                    // Empty after every edit but those inside a composition.
                    assert.equal(fields.at(-1), '', `${where}: the field after the line`);
                    const afterCompositions = path.edits.map((edit, index) => ({ edit, field: fields[index] }))
                        .filter(({ edit }) => edit.kind === undefined && edit.inputType === 'insertText');
                    assert.deepEqual(afterCompositions.filter(({ field }) => field !== ''), [], `${where}: the field kept text`);
                    if (path.status !== undefined) {
                        await expectEnd(page, path.status);
                        assert.equal((await rowText(page, 5)).slice(0, 16 + path.line.length + 1), `${heightPrompt}${path.line} `, where);
                        continue;
                    }
                    await waitFor(page, repeatPromptShown);
                    assert.equal((await rowText(page, 5)).slice(0, 16 + path.line.length + 1), `${heightPrompt}${path.line} `, where);
                    assert.match(await rowText(page, 17), new RegExp(`V=${path.velocity.replace('.', '\\.')} m/s`), where);
                    await phoneEdits(page, [typedText('2'), lineBreak], later);
                    await expectEnd(page, 0);
                }
            }
        }, { viewport: phone, preferences: touch });
    });

    // What the page's script holds after a collection: its objects, arrays, strings, closures
    // and numbers, from a heap snapshot; the engine's compiled code and its own structures,
    // which grow as the code for the keys is compiled and optimised, are left out.
    async function heldByScript(cdp) {
        await cdp.send('HeapProfiler.collectGarbage');
        const chunks = [];
        const take = ({ chunk }) => chunks.push(chunk);
        cdp.on('HeapProfiler.addHeapSnapshotChunk', take);
        await cdp.send('HeapProfiler.takeHeapSnapshot', { reportProgress: false });
        cdp.off('HeapProfiler.addHeapSnapshotChunk', take);
        const { snapshot, nodes } = JSON.parse(chunks.join(''));
        const fields = snapshot.meta.node_fields.length;
        const types = snapshot.meta.node_types[0];
        const counted = new Set(['object', 'array', 'string', 'concatenated string', 'sliced string', 'closure', 'heap number', 'regexp']);
        const held = { count: 0, bytes: 0 };
        for (let node = 0; node < nodes.length; node += fields) {
            if (!counted.has(types[nodes[node]])) continue;
            held.count += 1;
            held.bytes += nodes[node + snapshot.meta.node_fields.indexOf('self_size')];
        }
        return held;
    }

    devToolsTest('the page keeps nothing for each key pressed at one prompt', async (t) => {
        await withPage(async ({ page }) => {
            await waitFor(page, heightPromptShown);
            const cdp = await page.createCDPSession();
            // A digit and its erasure, from the keyboard and from a phone's keyboard in turn.
            const press = async (pairs) => {
                for (let pair = 0; pair < pairs; ++pair) {
                    await page.keyboard.type('1');
                    await page.keyboard.press('Backspace');
                }
                const pair = [typedText('1'), { inputType: 'deleteContentBackward' }];
                await phoneEdits(page, Array.from({ length: pairs }, () => pair).flat(), false);
                await waitFor(page, { all: [text(17, 5, ' '), { cursor: { column: 17, row: 5 } }] });
            };
            await press(100);
            const before = await heldByScript(cdp);
            await press(600);
            const after = await heldByScript(cdp);
            const grown = { count: after.count - before.count, bytes: after.bytes - before.bytes };
            t.diagnostic(`over 2,400 keys at the height prompt the script's heap grew by ${grown.count} things, ` +
                `${grown.bytes} bytes (${(grown.bytes / 2400).toFixed(1)} a key)`);
            // Far below one thing for each key.
            assert.ok(grown.count < 240 && grown.bytes < 24000, JSON.stringify(grown));
            assert.equal(await page.evaluate(() => window.outflowPage.terminal.textarea.value), '', 'the field');
        });
    });

    test('Tab and Shift+Tab leave the screen, and the focused screen has a ring', async () => {
        await withPage(async ({ page }) => {
            await waitFor(page, titleShown);
            const focus = () => page.evaluate(() => {
                const host = document.getElementById('terminal');
                const style = getComputedStyle(host);
                return {
                    inTerminal: host.contains(document.activeElement),
                    ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
                };
            });
            const shiftTab = async () => {
                await page.keyboard.down('Shift');
                await page.keyboard.press('Tab');
                await page.keyboard.up('Shift');
            };
            assert.deepEqual(await focus(), { inTerminal: true, ring: true });
            await shiftTab();
            assert.deepEqual(await focus(), { inTerminal: false, ring: false });
            assert.equal(await page.evaluate(() => document.activeElement.tagName), 'SUMMARY');
            await page.keyboard.press('Tab');
            assert.deepEqual(await focus(), { inTerminal: true, ring: true });
            // Past the screen the page has nothing more to focus while the program runs.
            await page.keyboard.press('Tab');
            assert.equal((await focus()).inTerminal, false);
            assert.equal((await run(page)).exitStatus, null, 'the program goes on');
        });
    });

    // Figure characters: the box-drawing set and the shades.
    const figureCharacters = /[\u2500-\u259f]/;

    test('a screen reader hears each prompt once, what was typed, the figure in words, and the end once', async () => {
        await withPage(async ({ page }) => {
            await typeHeight(page, ['1', '0', 'Enter']);
            await waitFor(page, repeatPromptShown);
            const region = await page.$('::-p-aria([name="Obrazovka programu"][role="region"])');
            assert.notEqual(region, null, 'the screen is a region labelled in Slovak');
            const exposed = await page.evaluate((prompt) => {
                // Text that screen readers get: in the region, not hidden from them.
                const rows = [...document.querySelectorAll('#screen-text > div:not([hidden])')];
                const row = rows.find((element) => element.textContent.startsWith(prompt));
                if (row === undefined) return { row: 'no row holds the prompt' };
                for (let element = row; element !== null; element = element.parentElement) {
                    if (element.getAttribute('aria-hidden') === 'true') return { row: 'aria-hidden' };
                    const style = getComputedStyle(element);
                    if (style.display === 'none' || style.visibility === 'hidden') return { row: 'not shown' };
                }
                return {
                    row: document.getElementById('terminal').contains(row) ? row.textContent : 'outside the region',
                    all: rows.map((element) => element.textContent),
                };
            }, heightPrompt);
            // The prompt's row without the figure beside it; the figure said once, in words,
            // where it begins, and none of its characters in any row.
            assert.equal(exposed.row, `${heightPrompt}10`);
            const figure = exposed.all.filter((row) => row.startsWith('obrázok nádrže'));
            assert.equal(figure.length, 1, exposed.all.join('\n'));
            assert.equal(exposed.all.indexOf(figure[0]), 4, 'the figure described where it begins, before row 5');
            assert.deepEqual(exposed.all.filter((row) => figureCharacters.test(row)), []);
            assert.ok(exposed.all.some((row) => row.trim() === velocityLine), exposed.all.join('\n'));
            if (engine.devTools) {
                const tree = await page.accessibility.snapshot({ interestingOnly: false });
                const names = [];
                const walk = (node) => {
                    if (node.name) names.push(node.name);
                    (node.children ?? []).forEach(walk);
                };
                walk(tree);
                assert.ok(names.some((name) => name.startsWith(`${heightPrompt}10`)), 'the prompt in the tree');
                assert.ok(names.includes('Klávesnica programu'), 'the widget\'s text field in Slovak');
                const english = names.filter((name) => /\b(terminal|input|output|the|press)\b/i.test(name));
                assert.deepEqual(english, [], 'no English on the page');
                assert.deepEqual(names.filter((name) => figureCharacters.test(name)), [], 'no figure characters');
            }
            await page.keyboard.type('2');
            await page.keyboard.press('Enter');
            await waitFor(page, { announced: 'návratovým kódom 0' });
            const announced = await page.evaluate(() => window.outflowTest.announcements);
            assert.deepEqual(announced, [
                `${title.trim()} obrázok nádrže s kvapalinou do výšky H nad otvorom pri dne, z ktorého kvapalina ` +
                    `vyteká rúrkou rýchlosťou V ${heightPrompt}`,
                'Napísané: 10',
                `${velocityLine} ${repeatPrompt}`,
                'Napísané: 2',
                'Program skončil s návratovým kódom 0.',
            ]);
            // Said once: in the status line, a live region of its own, and nowhere else.
            const end = await page.evaluate(() => ({
                announcer: document.getElementById('announcer').textContent,
                role: document.getElementById('status-text').getAttribute('role'),
            }));
            assert.deepEqual(end, { announcer: 'Napísané: 2', role: 'status' });
            assert.equal(await page.$eval('#announcer', (element) => element.getAttribute('aria-live')), 'polite');
        });
    });

    test('a second pass announces only its prompt, and a report is marked as English', async () => {
        await withPage(async ({ page }) => {
            await typeHeight(page, ['1', '0', 'Enter']);
            await waitFor(page, repeatPromptShown);
            await page.keyboard.type('1');
            await page.keyboard.press('Enter');
            await waitFor(page, heightPromptShown);
            await waitFor(page, { announced: heightPrompt });
            await page.keyboard.type('x');
            await page.keyboard.press('Enter');
            await expectEnd(page, 106);
            const announced = await page.evaluate(() => window.outflowTest.announcements);
            assert.deepEqual(announced.slice(3), ['Napísané: 1', heightPrompt, 'Napísané: x', announced.at(-1)]);
            const report = await page.$eval('#status-text [lang=en]', (element) => element.textContent);
            assert.equal(report, reportLine(106, codeLocation('height_read_check')));
        });
    });

    // What the status line says of each run-time error beside its report, in Slovak, and
    // that the decimal point is written as in 2.5.
    const explainedErrors = [
        { typed: '2,5', status: 106, site: 'height_read_check', meaning: /nie je číslo.*s bodkou \(2\.5, nie 2,5\)/ },
        { typed: `1${'0'.repeat(37)}`, status: 205, site: 'height_multiply', meaning: /príliš veľká/ },
        { typed: '-1', status: 207, site: 'height_square_root', meaning: /záporná/ },
    ];

    test('a run-time error is explained in the status line and said by the live region', async () => {
        await withPage(async ({ page }) => {
            for (const [index, { typed, status, site, meaning }] of explainedErrors.entries()) {
                if (index > 0) await page.click('#restart');
                await typeHeight(page, [...typed, 'Enter']);
                const line = await expectEnd(page, status);
                const report = reportLine(status, codeLocation(site));
                assert.ok(line.text.startsWith(`Program skončil s návratovým kódom ${status}: ${report} `), line.text);
                assert.match(line.text, meaning);
                await waitFor(page, { announced: report });
                const said = (await page.evaluate(() => window.outflowTest.announcements)).filter((text) => text.includes(report));
                assert.deepEqual(said, [line.text], 'said once, as the line shows it');
            }
        });
    });

    // The page's own texts in each language, from its table: what it shows, what it labels, the
    // widget's words, the language marked and chosen, and the program told on its command line.
    // Some of each language's words are written out here, so that a table that lost them fails.
    const languages = [
        { language: 'sk', query: '', words: /desatinnou bodkou/, program: [] },
        { language: 'sk', query: '?lang=sk', words: /desatinnou bodkou/, program: [] },
        { language: 'cs', query: '?lang=cs', words: /desetinnou tečkou/, program: ['--language=cs'] },
        { language: 'en', query: '?lang=en', words: /decimal point/, program: ['--language=en'] },
        { language: 'sk', query: '?lang=xx', words: /desatinnou bodkou/, program: [] },
    ];

    test('the page speaks the language the address asks for, and offers the others', async () => {
        for (const { language, query, words, program } of languages) {
            await withPage(async ({ page }) => {
                const table = texts[language];
                await waitFor(page, { any: [ended, { filled: 1 }] });
                const shown = await page.evaluate(() => {
                    const label = (selector) => document.querySelector(selector).getAttribute('aria-label');
                    const text = (selector) => document.querySelector(selector).textContent;
                    return {
                        lang: document.documentElement.lang,
                        title: document.title,
                        heading: text('h1'),
                        summary: text('summary'),
                        explanation: text('#explanation p'),
                        hint: text('#decimal-hint'),
                        turn: text('#turn-hint'),
                        restart: text('#restart'),
                        screen: label('#terminal'),
                        keys: [...document.querySelectorAll('#keys, #keys button')].map((element) => element.getAttribute('aria-label')),
                        field: window.outflowPage.terminal.textarea.getAttribute('aria-label'),
                        fieldLang: window.outflowPage.terminal.textarea.lang,
                        figure: text('#figure-words'),
                        choice: [...document.querySelectorAll('#languages a')].map((link) => ({
                            lang: link.lang, href: link.getAttribute('href'), current: link.getAttribute('aria-current'),
                        })),
                        arguments: window.outflowPage.programArguments,
                    };
                });
                const where = `${language} from "${query}"`;
                assert.equal(shown.lang, language, where);
                assert.equal(shown.title, table.title, where);
                assert.match(shown.title, /Bernoulli/, where);
                assert.equal(shown.heading, table.heading, where);
                assert.equal(shown.summary, table.summary, where);
                assert.match(shown.explanation, words, where);
                assert.match(shown.explanation, /√\(19\.62·H\)/, where);
                assert.match(shown.hint, /2\.5/, where);
                assert.equal(shown.turn, table.turnHint, where);
                assert.equal(shown.restart, table.restart, where);
                assert.equal(shown.screen, table.screen, where);
                assert.deepEqual(shown.keys, [table.keys, table.enterKey, table.backspaceKey, table.escapeKey, table.breakKey], where);
                assert.equal(shown.field, table.keyboard, where);
                assert.equal(shown.fieldLang, language, where);
                assert.equal(shown.figure, table.figure, where);
                assert.deepEqual(shown.choice, ['sk', 'cs', 'en'].map((code) => ({
                    lang: code, href: `?lang=${code}`, current: code === language ? 'true' : null,
                })), where);
                assert.deepEqual(shown.arguments, program, where);
                // The same words in no other language's table.
                for (const [other, table] of Object.entries(texts)) {
                    if (other !== language) assert.doesNotMatch(table.explanation, words, `${other}'s explanation`);
                }
                // The choice leads to the page in the other language.
                const next = language === 'cs' ? 'en' : 'cs';
                await Promise.all([page.waitForNavigation(), page.click(`#languages a[lang=${next}]`)]);
                assert.equal(await page.evaluate(() => document.documentElement.lang), next, `${where}: chosen ${next}`);
            }, { url: `${pageUrl}${query}` });
        }
    });

    // The program in the page's language: a whole pass with H = 10 against the terminal's
    // fixture of that language, heard in it, and a run-time error explained in it.
    const programLanguages = [
        {
            language: 'cs', fixture: 'pass_h10_cs.screen', heightPrompt: 'Zadejte výšku H=', repeatPrompt: 'Opakovat ? (1-ano/2-ne)',
            typed: 'Napsáno: 10', figure: /^obrázek nádrže/, ended: 'Program skončil s návratovým kódem 106: ', meaning: /není číslo/,
        },
        {
            language: 'en', fixture: 'pass_h10_en.screen', heightPrompt: 'Enter the height H=', repeatPrompt: 'Again ? (1-yes/2-no)',
            typed: 'Typed: 10', figure: /^a picture of the tank/, ended: 'The program ended with exit status 106: ', meaning: /not a number/,
        },
    ];

    for (const expected of programLanguages) {
        test(`the page in ${expected.language} runs the program in it: a pass, what is heard, an error explained`, async () => {
            await withPage(async ({ page }) => {
                const promptEnd = expected.heightPrompt.length + 1;
                await waitFor(page, { all: [text(1, 5, expected.heightPrompt), { cursor: { column: promptEnd, row: 5 } }] });
                await page.keyboard.type('10');
                await page.keyboard.press('Enter');
                const repeatEnd = expected.repeatPrompt.length + 2;
                await waitFor(page, { all: [text(1, 24, expected.repeatPrompt), { cursor: { column: repeatEnd, row: 24 } }] });
                const fixture = loadScreenFixture(join(sourceRoot, 'tests', 'fixtures', expected.fixture));
                const differences = compareScreens(fixture, screenImage(await snapshot(page), themeDefaults), 'asSeen');
                assert.deepEqual(differences, [], `the widget shows the ${expected.language} pass as a terminal does`);
                const heard = await page.evaluate(() => ({
                    announced: window.outflowTest.announcements,
                    rows: [...document.querySelectorAll('#screen-text > div:not([hidden])')].map((row) => row.textContent),
                }));
                assert.equal(heard.announced[1], expected.typed);
                assert.ok(heard.announced[0].endsWith(expected.heightPrompt), heard.announced[0]);
                assert.ok(heard.announced[2].endsWith(expected.repeatPrompt), heard.announced[2]);
                assert.equal(heard.rows.filter((row) => expected.figure.test(row)).length, 1, heard.rows.join('\n'));
                // An answer that is not a whole number.
                await page.keyboard.type('x');
                await page.keyboard.press('Enter');
                const line = await expectEnd(page, 106);
                const report = reportLine(106, codeLocation('answer_read_check'));
                assert.ok(line.text.startsWith(`${expected.ended}${report} `), line.text);
                assert.match(line.text, expected.meaning);
            }, { url: `${pageUrl}?lang=${expected.language}` });
        });
    }

    test('without scripts the page says in each language that they are needed', async () => {
        const page = readFileSync(pagePath, 'utf8');
        const noscript = /<noscript>([^]*?)<\/noscript>/.exec(page)[1];
        for (const [language, table] of Object.entries(texts)) {
            assert.ok(noscript.includes(`<p class="noscript" lang="${language}">${table.noscript}</p>`), language);
        }
        assert.match(noscript, /JavaScript.*zapnite/);
        assert.match(noscript, /JavaScriptu.*zapněte/);
        assert.match(noscript, /JavaScript.*turn it on/);
    });

    test('on a touch screen every control is at least 44 by 44 px, and the title breaks only between words', async () => {
        const screens = [
            { viewport: phone, touch: true },
            { viewport: { width: 851, height: 393, deviceScaleFactor: 2.75 }, touch: true },
            { viewport: { width: 568, height: 320, deviceScaleFactor: 2 }, touch: true },
        ];
        for (const { viewport } of screens) {
            await withPage(async ({ page }) => {
                await waitFor(page, titleShown);
                await pressCtrlC(page);
                await expectEnd(page, 255);
                const found = await page.evaluate(() => {
                    const controls = [...document.querySelectorAll('button, a, summary')]
                        .map((element) => ({ name: element.textContent.trim(), box: element.getBoundingClientRect() }))
                        .filter(({ box }) => box.width > 0);
                    // Each word of the title on one line: one box for each.
                    const heading = document.querySelector('h1');
                    const range = document.createRange();
                    const broken = [];
                    const words = heading.firstChild.textContent.matchAll(/\S+/g);
                    for (const word of words) {
                        range.setStart(heading.firstChild, word.index);
                        range.setEnd(heading.firstChild, word.index + word[0].length);
                        const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
                        if (lines.size > 1) broken.push(word[0]);
                    }
                    return {
                        small: controls.filter(({ box }) => box.width < 44 || box.height < 44).map(({ name, box }) => `${name} ${box.width}x${box.height}`),
                        count: controls.length,
                        broken,
                    };
                });
                const where = `${viewport.width}x${viewport.height}`;
                assert.ok(found.count >= 9, `${where}: ${found.count} controls`);
                assert.deepEqual(found.small, [], where);
                assert.deepEqual(found.broken, [], `${where}: words of the title broken`);
            }, { viewport, preferences: touch });
        }
    });

    test('under forced colours the cursor and the figure are drawn in the theme\'s text colour', async () => {
        await withPage(async ({ page }) => {
            await waitFor(page, heightPromptShown);
            await page.evaluate(() => window.outflowPage.stopBlinking());
            const drawn = await page.evaluate(() => {
                const cursor = document.querySelector('#terminal .xterm-rows .xterm-cursor');
                const figure = [...document.querySelectorAll('#terminal .xterm-rows span')].find((span) => span.textContent.includes('┌'));
                const screenBackground = getComputedStyle(document.querySelector('#terminal .xterm-viewport')).backgroundColor;
                const after = getComputedStyle(cursor, '::after');
                return {
                    forced: window.matchMedia('(forced-colors: active)').matches,
                    cursor: after.backgroundColor,
                    cursorHeight: parseFloat(after.height),
                    cursorOpacity: after.opacity,
                    figure: getComputedStyle(figure).color,
                    screenBackground,
                };
            });
            assert.equal(drawn.forced, true, 'forced colours');
            assert.notEqual(drawn.cursor, drawn.screenBackground, JSON.stringify(drawn));
            assert.ok(drawn.cursorHeight >= 1 && drawn.cursorOpacity === '1', JSON.stringify(drawn));
            assert.notEqual(drawn.figure, drawn.screenBackground, JSON.stringify(drawn));
        }, { preferences: { forcedColors: true } });
    });

    // Whether the cursor blinks: the page's blink takes it off now and then, and nothing on the
    // page is animated by the style sheets, which would restyle the screen every frame.
    async function watchCursor(page, forMs) {
        return page.evaluate((duration) => new Promise((done) => {
            const host = document.getElementById('terminal');
            let hidden = 0;
            const observer = new MutationObserver(() => {
                if (host.classList.contains('cursor-off')) hidden += 1;
            });
            observer.observe(host, { attributes: true, attributeFilter: ['class'] });
            setTimeout(() => {
                observer.disconnect();
                done({ hidden, animations: document.getAnimations().length, blinking: window.outflowPage.blinking });
            }, duration);
        }), forMs);
    }

    test('the cursor blinks by the page\'s half-second toggle while the program runs, and stops at its end', async () => {
        await withPage(async ({ page }) => {
            await waitFor(page, heightPromptShown);
            const running = await watchCursor(page, 1600);
            assert.ok(running.hidden >= 1, JSON.stringify(running));
            assert.deepEqual([running.animations, running.blinking], [0, true]);
            await pressCtrlC(page);
            await expectEnd(page, 255);
            assert.deepEqual(await watchCursor(page, 1200), { hidden: 0, animations: 0, blinking: false });
        });
    });

    test('under reduced motion the cursor does not blink', async () => {
        await withPage(async ({ page }) => {
            await waitFor(page, heightPromptShown);
            assert.deepEqual(await watchCursor(page, 1600), { hidden: 0, animations: 0, blinking: false });
        }, { preferences: { reducedMotion: true } });
    });

    // A colour's hue in degrees, null for a grey.
    function hueOf(colour) {
        const [r, g, b] = [1, 3, 5].map((offset) => parseInt(colour.slice(offset, offset + 2), 16));
        const [high, low] = [Math.max(r, g, b), Math.min(r, g, b)];
        if (high === low) return null;
        const span = high - low;
        const sector = high === r ? ((g - b) / span + 6) % 6 : high === g ? (b - r) / span + 2 : (r - g) / span + 4;
        return sector * 60;
    }

    // WCAG's contrast ratio of a colour (#rrggbb) on black.
    function contrastOnBlack(colour) {
        const channel = (offset) => {
            const value = parseInt(colour.slice(offset, offset + 2), 16) / 255;
            return value <= 0.04045 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
        };
        const luminance = 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
        return (luminance + 0.05) / 0.05;
    }

    async function axeViolations(page, context) {
        await page.evaluate(axeSource);
        return page.evaluate(async (within) => {
            const results = await window.axe.run(within ?? document, { resultTypes: ['violations'] });
            return results.violations.map((violation) => ({
                id: violation.id,
                nodes: violation.nodes.map((node) => `${node.target.join(' ')}: ${node.failureSummary}`),
            }));
        }, context);
    }

    // With axe-core's default settings, the whole page, the program's cells too, in every state
    // a student meets: the prompts, the status line after an end with and without a report,
    // the settings a reader may have asked for, a phone, and the other languages.
    const axeStates = [
        { name: 'the repeat prompt', keys: ['1', '0', 'Enter'], options: {} },
        { name: 'more contrast', keys: ['1', '0', 'Enter'], options: { preferences: { moreContrast: true } }, least: 7 },
        { name: 'forced colours', keys: [], options: { preferences: { forcedColors: true } } },
        { name: 'an error explained', keys: ['2', ',', '5', 'Enter'], end: 106, options: {} },
        { name: 'the end', keys: ['1', '0', 'Enter', '2', 'Enter'], end: 0, options: {} },
        { name: 'a portrait phone', keys: [], options: { viewport: phone, preferences: touch } },
        { name: 'a phone turned', keys: [], options: { viewport: { width: 851, height: 393, deviceScaleFactor: 2 }, preferences: touch } },
        { name: 'Czech', keys: [], options: { url: `${pageUrl}?lang=cs` } },
        { name: 'English', keys: [], options: { url: `${pageUrl}?lang=en` } },
    ];

    test('axe-core finds nothing on the whole page in any state, and every colour is legible', async () => {
        for (const state of axeStates) {
            await withPage(async ({ page }) => {
                const language = await page.evaluate(() => window.outflowPage.language);
                if (language === 'sk') {
                    await typeHeight(page, state.keys);
                    if (state.end !== undefined) await expectEnd(page, state.end);
                    else if (state.keys.length > 0) await waitFor(page, repeatPromptShown);
                } else {
                    await waitFor(page, { any: [ended, { filled: 1 }] });
                }
                assert.deepEqual(await axeViolations(page), [], state.name);
                checkPalette(await page.evaluate(() => window.outflowPage.terminal.options.theme), state.least ?? 4.5);
            }, state.options);
        }
    });

    // The main thread's share of the wall time over the same span, on each of the pages, from
    // the DevTools protocol's task durations (the renderer's main thread, in seconds).
    async function busyShares(pages, forMs) {
        const sessions = await Promise.all(pages.map(async (page) => {
            const cdp = await page.createCDPSession();
            await cdp.send('Performance.enable');
            return cdp;
        }));
        const before = await Promise.all(sessions.map(processorMetrics));
        await new Promise((done) => setTimeout(done, forMs));
        const after = await Promise.all(sessions.map(processorMetrics));
        return after.map((end, index) => (end.task - before[index].task) / (end.at - before[index].at));
    }

    const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

    devToolsTest('waiting with a blinking cursor costs the main thread little more than without (a report)', async (t) => {
        // Side by side, over the same seconds: the page as it is, and the same page under
        // reduced motion, whose cursor does not blink. Both wait at the height prompt.
        const blinking = await openPage(engine, {});
        const steady = await openPage(engine, { preferences: { reducedMotion: true } });
        try {
            await Promise.all([blinking, steady].map(({ page }) => waitFor(page, heightPromptShown)));
            assert.equal(await blinking.page.evaluate(() => window.outflowPage.blinking), true);
            assert.equal(await steady.page.evaluate(() => window.outflowPage.blinking), false);
            const rounds = [];
            for (let round = 0; round < 3; ++round) rounds.push(await busyShares([blinking.page, steady.page], 3000));
            const withBlink = median(rounds.map(([share]) => share));
            const without = median(rounds.map(([, share]) => share));
            t.diagnostic(
                `main thread busy while waiting, median of 3 spans of 3 s: blinking ${(withBlink * 100).toFixed(3)} % ` +
                    `(target <= 0.7 %), not blinking ${(without * 100).toFixed(3)} %, ratio ` +
                    `${(withBlink / without).toFixed(2)} (target <= 4)`,
            );
            // Far above any blink: a busy wait, or an animation restyling the screen every frame.
            assert.ok(withBlink < 0.25, `${withBlink}`);
            assert.deepEqual([...blinking.problems, ...steady.problems], []);
        } finally {
            await blinking.context.close();
            await steady.context.close();
        }
    });

    // The page as it is built, with the program's script replaced by one that writes, at once,
    // what the program wrote first: the widget alone drawing the same bytes.
    function widgetAlonePage(bytes) {
        const page = readFileSync(pagePath, 'utf8');
        const program = /<script>\nvar createOutflow=[^]*?<\/script>/;
        assert.match(page, program);
        const standIn = `<script>\nvar createOutflow = (module) => {
        module.page.watchBreakKey(() => {});
        module.onRuntimeInitialized();
        module.page.writeTerminal(Uint8Array.from(${JSON.stringify(bytes)}));
        return new Promise(() => {});
    };\n</script>`;
        const folder = mkdtempSync(join(tmpdir(), 'outflow-widget-'));
        const path = join(folder, 'widget-alone.html');
        writeFileSync(path, page.replace(program, () => standIn));
        return { url: pathToFileURL(path).href, remove: () => rmSync(folder, { recursive: true, force: true }) };
    }

    async function firstDrawing(url) {
        let result;
        await withPage(async ({ page }) => {
            const drawn = await page.waitForFunction(() => window.outflowTest.timing.firstDrawnAt, { timeout: deadlineMs });
            result = {
                at: await drawn.jsonValue(),
                first: await page.evaluate(() => window.outflowTest.firstWrite),
                screen: await rowText(page, 1),
            };
        }, { url });
        return result;
    }

    test('navigation to the first drawing against the widget alone drawing the same bytes (a report)', async (t) => {
        const first = await firstDrawing(pageUrl);
        assert.notEqual(first.first.bytes, null, 'the program wrote to the widget');
        const anchor = widgetAlonePage(first.first.bytes);
        try {
            const page = [first.at];
            const alone = [];
            for (let round = 0; round < 5; ++round) {
                const drawn = await firstDrawing(anchor.url);
                assert.equal(drawn.screen, first.screen, 'the same first drawing');
                alone.push(drawn.at);
                page.push((await firstDrawing(pageUrl)).at);
            }
            const ratio = median(page) / median(alone);
            t.diagnostic(
                `navigation to the first drawing, medians of ${page.length} and ${alone.length} loads: the page ` +
                    `${median(page).toFixed(1)} ms, the widget alone ${median(alone).toFixed(1)} ms: ` +
                    `${ratio.toFixed(2)}x (target <= 1.35x)`,
            );
            assert.ok(median(page) > 0 && median(alone) > 0);
        } finally {
            anchor.remove();
        }
    });
}
