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
// The program's three languages and their option take 5 KB of it (2 KB compressed).
const largestPage = 425000;
const largestCompressedPage = 122500;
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
            // The widget's colours in its own order (red first) are the PC's (blue first).
            const widgetColours = [
                ['black', '#000000'], ['red', '#aa0000'], ['green', '#00aa00'],
                ['yellow', '#aa5500'], ['blue', '#0000aa'], ['magenta', '#aa00aa'],
                ['cyan', '#00aaaa'], ['white', '#aaaaaa'], ['brightBlack', '#555555'],
                ['brightRed', '#ff5555'], ['brightGreen', '#55ff55'], ['brightYellow', '#ffff55'],
                ['brightBlue', '#5555ff'], ['brightMagenta', '#ff55ff'], ['brightCyan', '#55ffff'],
                ['brightWhite', '#ffffff'],
            ];
            for (const [name, colour] of widgetColours) {
                assert.equal(shown.theme[name], colour, name);
            }
            assert.deepEqual([shown.theme.foreground, shown.theme.background], ['#aaaaaa', '#000000']);
        });
    });

    // Where the screen stands and how large it is drawn, in the page's pixels and the display's.
    function measureFit(page) {
        return page.evaluate(() => {
            const box = (element) => element.getBoundingClientRect();
            const screen = box(document.getElementById('terminal'));
            const row = box(document.querySelector('.xterm-rows > div'));
            const keys = [...document.querySelectorAll('#keys button')].map(box);
            return {
                fontSize: window.outflowPage.terminal.options.fontSize,
                screen: { left: screen.left, top: screen.top, right: screen.right, bottom: screen.bottom },
                rowDevicePixels: row.height * window.devicePixelRatio,
                width: document.documentElement.clientWidth,
                height: document.documentElement.clientHeight,
                keys: keys.filter((key) => key.width > 0).map((key) => ({ right: key.right, bottom: key.bottom })),
                explanationOpen: document.getElementById('explanation').open,
                turnHint: !document.getElementById('turn-hint').hidden,
                scrolls: document.documentElement.scrollHeight > document.documentElement.clientHeight,
            };
        });
    }

    // A phone in portrait and landscape, a tablet, desktops, and the desktop zoomed to 200 %
    // (half its size in the page's pixels at twice the display pixels to each).
    const devices = [
        { name: 'small phone, portrait', viewport: { width: 320, height: 568, deviceScaleFactor: 2 }, touch: true, folded: true, turn: true },
        { name: 'phone, portrait', viewport: phone, touch: true, folded: true, turn: true },
        { name: 'phone, landscape', viewport: { width: 851, height: 393, deviceScaleFactor: 2.75 }, touch: true, folded: true, landscape: true },
        { name: 'small phone, landscape', viewport: { width: 568, height: 320, deviceScaleFactor: 2 }, touch: true, folded: true, landscape: true },
        { name: 'tablet, portrait', viewport: { width: 768, height: 1024, deviceScaleFactor: 2 }, touch: true },
        { name: 'tablet, landscape', viewport: { width: 1024, height: 768, deviceScaleFactor: 2 }, touch: true },
        { name: 'desktop', viewport: { width: 1366, height: 768, deviceScaleFactor: 1 }, desktop: true },
        { name: 'desktop at 200 %', viewport: { width: 683, height: 384, deviceScaleFactor: 2 }, folded: true, zoomOf: 'desktop' },
        { name: 'large desktop', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1 }, desktop: true },
    ];

    test('the whole screen fits every device, in the share of the room it should take', async (t) => {
        const measured = new Map();
        t.diagnostic(`device (${engineName}) | viewport | font px | row, display px | share of width / height`);
        for (const device of devices) {
            await withPage(async ({ page }) => {
                await waitFor(page, titleShown);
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
                        `${(share.height * 100).toFixed(0)} %`,
                );
                const where = `${device.name}: ${JSON.stringify(fit)}`;
                assert.ok(screen.left >= 0 && screen.top >= 0, where);
                assert.ok(screen.right <= fit.width && screen.bottom <= fit.height, where);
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

    test('the screen\'s text reaches screen readers in Slovak, and the velocity and the end are announced', async () => {
        await withPage(async ({ page }) => {
            await typeHeight(page, ['1', '0', 'Enter']);
            await waitFor(page, repeatPromptShown);
            const region = await page.$('::-p-aria([name="Obrazovka programu"][role="region"])');
            assert.notEqual(region, null, 'the screen is a region labelled in Slovak');
            const exposed = await page.evaluate((prompt) => {
                // Text that screen readers get: in the region, not hidden from them.
                const row = [...document.querySelectorAll('#screen-text div')]
                    .find((element) => element.textContent.startsWith(prompt));
                if (row === undefined) return 'no row holds the prompt';
                for (let element = row; element !== null; element = element.parentElement) {
                    if (element.getAttribute('aria-hidden') === 'true') return 'aria-hidden';
                    const style = getComputedStyle(element);
                    if (style.display === 'none' || style.visibility === 'hidden') return 'not shown';
                }
                return document.getElementById('terminal').contains(row) ? row.textContent : 'outside the region';
            }, heightPrompt);
            assert.ok(exposed.startsWith(`${heightPrompt}10 `), exposed);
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
            }
            await page.keyboard.type('2');
            await page.keyboard.press('Enter');
            await waitFor(page, { announced: 'návratovým kódom 0' });
            const announced = await page.evaluate(() => window.outflowTest.announcements);
            assert.deepEqual(announced, [velocityLine, 'Program skončil s návratovým kódom 0.']);
            assert.equal(await page.$eval('#announcer', (element) => element.getAttribute('aria-live')), 'polite');
        });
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

    test('axe-core finds nothing on the page outside the program\'s cells, and nothing at all with more contrast', async () => {
        for (const [moreContrast, context] of [[false, { exclude: [['.xterm-rows']] }], [true, undefined]]) {
            await withPage(async ({ page }) => {
                await typeHeight(page, ['1', '0', 'Enter']);
                await waitFor(page, repeatPromptShown);
                assert.deepEqual(await axeViolations(page, context), [], moreContrast ? 'more contrast' : 'default');
                const theme = await page.evaluate(() => window.outflowPage.terminal.options.theme);
                assert.equal(theme.red === '#aa0000', !moreContrast, 'the PC palette only by default');
                if (moreContrast) {
                    // Every colour a cell can show, not only the ones this pass shows.
                    const weak = Object.entries(theme)
                        .filter(([name, colour]) => !['black', 'background', 'cursorAccent', 'selectionBackground'].includes(name) && contrastOnBlack(colour) < 4.5);
                    assert.deepEqual(weak, [], 'colours under 4.5:1 on black');
                }
            }, { preferences: { moreContrast } });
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
                writes: await page.evaluate(() => window.outflowTest.writes),
                screen: await rowText(page, 1),
            };
        }, { url });
        return result;
    }

    test('navigation to the first drawing against the widget alone drawing the same bytes (a report)', async (t) => {
        const first = await firstDrawing(pageUrl);
        assert.ok(first.writes.length > 0, 'the program wrote to the widget');
        const anchor = widgetAlonePage(first.writes[0].bytes);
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
