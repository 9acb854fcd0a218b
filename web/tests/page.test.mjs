// The page in headless Chromium: opened from disk, typed at as on a keyboard, its widget's
// screen read cell by cell and held to the same fixtures as the program on a terminal.
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { join } from 'node:path';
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

// The program's texts as the screen shows them.
const title = `${' '.repeat(21)}Použitie Bernoulliho rovnice:`;
const underline = `${' '.repeat(21)}${'-'.repeat(29)}`;
const heightPrompt = 'Zadajte výšku H=';
const repeatPrompt = 'Opakovať ? (1-áno/2-nie)';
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

const oneMiB = 1024 * 1024;
// The pauses of a pass before the height prompt: 500 ms after the clear, 1000 ms after the
// title, and three of 500 ms around the figure's labels.
const pausesBeforePromptMs = 3000;
const pausesAfterTitleMs = 2500;

let chromium;

before(async () => {
    chromium = await launchBrowser();
});

after(async () => {
    await chromium?.close();
});

// Each test has a page of its own and ends by checking that nothing went wrong on it.
async function withPage(body, viewport) {
    const opened = await openPage(chromium.browser, viewport);
    try {
        await body(opened);
        assert.deepEqual(opened.problems, [], 'the page reported problems');
    } finally {
        await opened.context.close();
    }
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

test('the page is one file of under 1 MiB that opens from disk and needs nothing else', async (t) => {
    const size = statSync(pagePath).size;
    t.diagnostic(`${pagePath}: ${size} bytes (${(size / 1024).toFixed(1)} KiB)`);
    assert.ok(size < oneMiB, `${size} bytes`);
    await withPage(async ({ page, requests }) => {
        await waitFor(page, titleShown);
        const elsewhere = requests.filter((url) => url !== pageUrl && !url.startsWith('data:'));
        assert.deepEqual(elsewhere, [], 'requests beyond the page itself');
    });
});

test('the page has a title, an explanation, and an 80x25 PC screen that has the focus', async () => {
    await withPage(async ({ page }) => {
        const shown = await page.evaluate(() => {
            const { terminal } = window.outflowPage;
            return {
                title: document.title,
                explanation: document.querySelector('header p').textContent,
                columns: terminal.cols,
                rows: terminal.rows,
                cursorStyle: terminal.options.cursorStyle,
                cursorBlink: terminal.options.cursorBlink,
                theme: terminal.options.theme,
                focused: document.getElementById('terminal').contains(document.activeElement),
            };
        });
        assert.match(shown.title, /Bernoulli/);
        assert.match(shown.explanation, /Enter/);
        assert.match(shown.explanation, /Ctrl\+C/);
        assert.deepEqual([shown.columns, shown.rows], [80, 25]);
        assert.deepEqual([shown.cursorStyle, shown.cursorBlink], ['underline', true]);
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

test('the screen takes the largest font that fits the window', async () => {
    const sizes = [];
    for (const viewport of [{ width: 1400, height: 1000 }, { width: 700, height: 520 }]) {
        await withPage(async ({ page }) => {
            const fit = await page.evaluate(() => {
                const box = document.getElementById('status').parentElement.getBoundingClientRect();
                const screen = document.querySelector('#terminal').getBoundingClientRect();
                return {
                    fontSize: window.outflowPage.terminal.options.fontSize,
                    right: screen.right,
                    bottom: box.bottom,
                    width: window.innerWidth,
                    height: window.innerHeight,
                    scrolls: document.documentElement.scrollHeight > window.innerHeight,
                };
            });
            assert.ok(fit.right <= fit.width, `the screen ends at ${fit.right} of ${fit.width}`);
            assert.ok(fit.bottom <= fit.height, `the page ends at ${fit.bottom} of ${fit.height}`);
            assert.equal(fit.scrolls, false, 'the page does not scroll');
            sizes.push(fit.fontSize);
        }, viewport);
    }
    assert.ok(sizes[0] > sizes[1], `font sizes ${sizes.join(' and ')}`);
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
        const cdp = await page.createCDPSession();
        await cdp.send('Performance.enable');
        // From the title on, the pass is in its pauses but for drawing the figure and its
        // two labels.
        const titleAt = await waitFor(page, titleShown);
        const before = await processorMetrics(cdp);
        const promptAt = await waitFor(page, heightPromptShown);
        const after = await processorMetrics(cdp);

        const toPrompt = promptAt - (await run(page)).mainStartedAt;
        const wall = after.at - before.at;
        const task = (after.task - before.task) / wall;
        const script = (after.script - before.script) / wall;
        t.diagnostic(`height prompt ${toPrompt.toFixed(1)} ms after the program's start`);
        t.diagnostic(
            `over ${(wall * 1000).toFixed(0)} ms of pauses: main thread busy ` +
                `${(task * 100).toFixed(2)} %, running script ${(script * 100).toFixed(2)} %`,
        );
        assert.ok(toPrompt >= pausesBeforePromptMs - 20, `${toPrompt} ms`);
        assert.ok(toPrompt < pausesBeforePromptMs + 1500, `${toPrompt} ms`);
        assert.ok(promptAt - titleAt >= pausesAfterTitleMs - 20, `${promptAt - titleAt} ms`);
        // A busy wait would keep the thread running script all the time; what runs here is
        // the drawing of the figure and its labels, and the blinking cursor.
        assert.ok(script < 0.05, `script ran ${(script * 100).toFixed(2)} % of the time`);
        assert.ok(task < 0.25, `the main thread was busy ${(task * 100).toFixed(2)} % of the time`);
    });
});

test('the bell sounds a tone through WebAudio', async () => {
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
