// Debian's Chromium, headless, driven through the DevTools protocol, and Debian's Firefox ESR,
// headless, driven through WebDriver BiDi, both by puppeteer-core: the page opened from disk
// as a student would open it, the keys typed as on a keyboard.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
export const sourceRoot = join(here, '..', '..', '..');
export const pagePath = process.env.OUTFLOW_PAGE ?? join(sourceRoot, 'build-web', 'outflow.html');
export const pageUrl = pathToFileURL(pagePath).href;
const executables = {
    chromium: process.env.OUTFLOW_CHROMIUM ?? '/usr/bin/chromium',
    firefox: process.env.OUTFLOW_FIREFOX ?? '/usr/bin/firefox-esr',
};
const inPage = readFileSync(join(here, 'in_page.js'), 'utf8');

// Generous: the machine may be busy, and a wait ends as soon as the screen is there.
export const deadlineMs = 20000;

// What a reader may have asked of the system, as the page's media queries see it.
export const noPreferences = { reducedMotion: false, moreContrast: false, coarsePointer: false, forcedColors: false };

// Firefox takes them as preferences at its start; Chromium emulates them on each page.
function firefoxPreferences({ reducedMotion, moreContrast, coarsePointer, forcedColors }) {
    const preferences = {};
    if (reducedMotion) preferences['ui.prefersReducedMotion'] = 1;
    if (moreContrast) preferences['ui.useAccessibilityTheme'] = 1;
    // The page's colours always replaced by the reader's own.
    if (forcedColors) preferences['browser.display.document_color_use'] = 2;
    // A touch screen alone: coarse, without hover.
    if (coarsePointer) {
        preferences['ui.primaryPointerCapabilities'] = 1;
        preferences['ui.allPointerCapabilities'] = 1;
    }
    return preferences;
}

async function launch(engine, preferences) {
    if (engine === 'firefox') {
        return puppeteer.launch({
            browser: 'firefox',
            executablePath: executables.firefox,
            headless: true,
            extraPrefsFirefox: firefoxPreferences(preferences),
        });
    }
    const profile = mkdtempSync(join(tmpdir(), 'outflow-chromium-'));
    // A fresh profile each time, and nothing that talks to the network on its own.
    const args = [
        '--headless',
        '--disable-gpu',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        `--user-data-dir=${profile}`,
    ];
    // Chromium's sandbox refuses to run as root.
    if (process.getuid?.() === 0) args.unshift('--no-sandbox');
    const browser = await puppeteer.launch({ executablePath: executables.chromium, headless: true, args });
    // Chromium may still be writing its profile as it goes.
    browser.once('disconnected', () => {
        try {
            rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
        } catch {
            // Left for the system's cleaning of its temporary files.
        }
    });
    return browser;
}

// One engine: its browsers, started when first asked for (Firefox needs one for each set of
// preferences), and what it can do beyond the page.
export function launchBrowser(engine = 'chromium') {
    const browsers = new Map();
    const browserFor = (preferences) => {
        const key = engine === 'firefox' ? JSON.stringify(preferences) : '';
        if (!browsers.has(key)) browsers.set(key, launch(engine, preferences));
        return browsers.get(key);
    };
    return {
        engine,
        // The DevTools protocol: the processor metrics, the audio graph, the accessibility
        // tree as Chromium builds it.
        devTools: engine === 'chromium',
        get browser() {
            return browserFor(noPreferences);
        },
        browserFor,
        async close() {
            for (const browser of browsers.values()) await (await browser).close();
        },
    };
}

// The page in a context of its own, with what went wrong on it and every request it made.
// options: { viewport, preferences, url }, or a viewport alone.
export async function openPage(engine, options = {}) {
    const { viewport = { width: 1100, height: 800 }, preferences = noPreferences, url = pageUrl } =
        'width' in options ? { viewport: options } : options;
    const wanted = { ...noPreferences, ...preferences };
    const browser = await (typeof engine.browserFor === 'function' ? engine.browserFor(wanted) : engine);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const problems = [];
    const requests = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
    });
    page.on('request', (request) => requests.push(request.url()));
    if (engine.engine !== 'firefox') {
        // Through a session of its own, which puppeteer's emulation does not know of: its
        // list of features lacks prefers-contrast. The session lives as long as the page.
        const emulation = await page.createCDPSession();
        await emulation.send('Emulation.setEmulatedMedia', {
            features: [
                { name: 'prefers-reduced-motion', value: wanted.reducedMotion ? 'reduce' : 'no-preference' },
                { name: 'prefers-contrast', value: wanted.moreContrast ? 'more' : 'no-preference' },
                { name: 'forced-colors', value: wanted.forcedColors ? 'active' : 'none' },
            ],
        });
    }
    // Chromium's touch emulation makes its pointer coarse.
    await page.setViewport({ ...viewport, ...(wanted.coarsePointer ? { hasTouch: true, isMobile: true } : {}) });
    await page.evaluateOnNewDocument(inPage);
    await page.goto(url, { waitUntil: 'load' });
    // The page's window has the focus, as the one a student has just opened.
    await page.bringToFront();
    return { page, context, problems, requests };
}

// The time on the page's clock at which the condition (see in_page.js) first held.
export function waitFor(page, condition, deadline = deadlineMs) {
    return page.evaluate((c, d) => window.outflowTest.waitFor(c, d), condition, deadline);
}

export function text(column, row, value) {
    return { text: value, column, row };
}

export function rowText(page, row) {
    return page.evaluate((r) => window.outflowTest.rowText(r), row);
}

export function cursor(page) {
    return page.evaluate(() => window.outflowTest.cursor());
}

export function snapshot(page) {
    return page.evaluate(() => window.outflowTest.snapshot());
}

export function run(page) {
    return page.evaluate(() => {
        const current = window.outflowPage.run;
        return {
            mainStartedAt: current.mainStartedAt,
            exitStatus: current.exitStatus,
            standardOutput: current.standardOutput,
            standardError: current.standardError,
        };
    });
}

export async function statusLine(page) {
    return page.$eval('#status', (line) => ({
        shown: !line.hidden,
        exitStatus: line.dataset.exitStatus,
        text: document.getElementById('status-text').textContent,
    }));
}

// Ctrl-C as a person types it: the widget turns it into the byte 3.
export async function pressCtrlC(page) {
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
}

// The renderer's main thread: the seconds it spent running tasks and script, and when.
export async function processorMetrics(cdp) {
    const { metrics } = await cdp.send('Performance.getMetrics');
    const value = (name) => metrics.find((metric) => metric.name === name).value;
    return {
        at: value('Timestamp'),
        task: value('TaskDuration'),
        script: value('ScriptDuration'),
    };
}

// The places the demonstration reports run-time errors at, from its one table of them.
export function codeLocation(name) {
    const table = readFileSync(join(sourceRoot, 'src', 'outflow', 'error_sites.h'), 'utf8');
    const entry = new RegExp(`CodeLocation ${name}\\{(\\w+), (0x[0-9A-Fa-f]+)\\}`).exec(table);
    if (entry === null) throw new Error(`no code location ${name}`);
    return { segment: Number(entry[1]), offset: Number(entry[2]) };
}

// "Runtime error 106 at 0000:00C3."
export function reportLine(code, location) {
    const hex = (word) => word.toString(16).toUpperCase().padStart(4, '0');
    const status = String(code).padStart(3, '0');
    return `Runtime error ${status} at ${hex(location.segment)}:${hex(location.offset)}.`;
}
