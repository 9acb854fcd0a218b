// The page around the program: the terminal widget it draws on, the keys it is typed (from a
// keyboard, a phone's keyboard or the keys on the page), the break key, the beep, the screen's
// text for screen readers, the status line after its end, and starting it again, in the
// language the address asks for. The program itself (createOutflow, from the WebAssembly
// build) reaches the page only through the object handed to it as Module.page. pageTexts, the
// page's texts in every language, is put before this script by assemble.mjs.
'use strict';

(() => {
    // ---- The language ----------------------------------------------------------------

    // ?lang=cs or ?lang=en; the page's own language otherwise. The program is told the same
    // on its command line; the default needs no word.
    const { defaultLanguage, texts } = pageTexts;
    const asked = new URLSearchParams(window.location.search).get('lang');
    const language = Object.hasOwn(texts, asked) ? asked : defaultLanguage;
    const words = texts[language];
    const programArguments = language === defaultLanguage ? [] : [`--language=${language}`];

    // A text of the table with its {parts} filled in.
    function say(name, parts = {}) {
        return words[name].replace(/\{(\w+)\}/g, (_, part) => parts[part]);
    }

    // The template holds the default language's texts; each element says which of the table's
    // it shows (data-text), holds as markup (data-markup) or is labelled with (data-label).
    function showLanguage() {
        for (const link of document.querySelectorAll('#languages a')) {
            if (link.lang === language) link.setAttribute('aria-current', 'true');
        }
        if (language === defaultLanguage) return;
        document.documentElement.lang = language;
        document.title = words.title;
        for (const element of document.querySelectorAll('[data-text]')) {
            element.textContent = words[element.dataset.text];
        }
        for (const element of document.querySelectorAll('[data-markup]')) {
            element.innerHTML = words[element.dataset.markup];
        }
        for (const element of document.querySelectorAll('[data-label]')) {
            element.setAttribute('aria-label', words[element.dataset.label]);
        }
    }

    showLanguage();

    const columns = 80;
    const rows = 25;
    const breakKey = '\x03';
    const enter = '\r';
    // What the widget sends for each key on the page, as it does for the keyboard's own.
    const pageKeys = { enter: enter, backspace: '\x7f', escape: '\x1b', break: breakKey };

    // The PC's sixteen text colours, in the widget's order: its colour numbers count red
    // first, the PC's blue first, so light blue is the widget's bright blue and brown its
    // yellow. The PC's own red (2.7:1 on black), brown, blue, magenta, dark grey and light
    // blue (4.1:1) are too dark to read: each is brightened and then paled towards white, which
    // keeps its hue, until it stands at least 4.5:1 on black, the bright ones above their dark
    // twins.
    const pcColours = {
        background: '#000000',
        foreground: '#aaaaaa',
        cursor: '#aaaaaa',
        cursorAccent: '#000000',
        selectionBackground: '#5555ff80',
        black: '#000000',
        red: '#ed0000',
        green: '#00aa00',
        yellow: '#b95d00',
        blue: '#6060ff',
        magenta: '#d000d0',
        cyan: '#00aaaa',
        white: '#aaaaaa',
        brightBlack: '#767676',
        brightRed: '#ff5555',
        brightGreen: '#55ff55',
        brightYellow: '#ffff55',
        brightBlue: '#7979ff',
        brightMagenta: '#ff55ff',
        brightCyan: '#55ffff',
        brightWhite: '#ffffff',
    };
    // For a reader who asks for more contrast: every colour at least 7:1 on black, in the
    // same way.
    const brightColours = {
        ...pcColours,
        red: '#ff6060',
        green: '#00b000',
        yellow: '#eb7600',
        blue: '#8a8aff',
        magenta: '#ff30ff',
        brightBlack: '#969696',
        brightRed: '#ff8a8a',
        brightBlue: '#a4a4ff',
        brightMagenta: '#ff75ff',
    };

    // The size the widget starts at, before it is fitted to the window. The screen is never
    // drawn below a legible size (below): where the whole of it would not fit at that size, the
    // part around the cursor is shown and the rest is a swipe away.
    const startingFontSize = 16;
    const smallestFontSize = 3;
    const largestFontSize = 48;
    const legibleFontSize = 10;
    const blinkMs = 500;

    const motionQuery = window.matchMedia('(prefers-reduced-motion: reduce)');
    const contrastQuery = window.matchMedia('(prefers-contrast: more)');
    // A window too small for the explanation, the screen and the controls at once: a phone,
    // or a desktop zoomed in far. The explanation folds, and the screen takes the window's
    // whole room while the rest of the page scrolls.
    const compactQuery = window.matchMedia('(max-width: 699px), (max-height: 760px)');
    const sideQuery = window.matchMedia('(pointer: coarse) and (orientation: landscape) and (max-height: 539px)');
    const portraitQuery = window.matchMedia('(orientation: portrait)');
    const coarseQuery = window.matchMedia('(pointer: coarse)');

    const body = document.body;
    const header = document.querySelector('header');
    const explanation = document.getElementById('explanation');
    const summary = explanation.querySelector('summary');
    const host = document.getElementById('terminal');
    const screenText = document.getElementById('screen-text');
    const figureWords = document.getElementById('figure-words');
    const controls = document.getElementById('controls');
    const turnHint = document.getElementById('turn-hint');
    const statusLine = document.getElementById('status');
    const statusText = document.getElementById('status-text');
    const restartButton = document.getElementById('restart');
    const announcer = document.getElementById('announcer');

    // The widget's own words, read out by screen readers.
    Terminal.strings.promptLabel = words.keyboard;
    Terminal.strings.tooMuchOutput = words.tooMuchOutput;

    function colours() {
        return contrastQuery.matches ? brightColours : pcColours;
    }

    // A PC text screen: 80x25 with no scrollback, an underline for a cursor (its blink is the
    // page's, below), a font with the box-drawing set and the Central European letters.
    const terminal = new Terminal({
        cols: columns,
        rows: rows,
        scrollback: 0,
        theme: colours(),
        cursorStyle: 'underline',
        cursorInactiveStyle: 'underline',
        cursorBlink: false,
        fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, "Courier New", monospace',
        fontSize: startingFontSize,
        lineHeight: 1,
        drawBoldTextInBrightColors: false,
    });
    terminal.open(host);
    const textField = terminal.textarea;
    textField.setAttribute('enterkeyhint', 'enter');
    textField.setAttribute('autocomplete', 'off');
    textField.setAttribute('lang', language);
    const screenElement = host.querySelector('.xterm-screen');

    contrastQuery.addEventListener('change', () => {
        terminal.options.theme = colours();
    });

    // ---- Fitting the window ----------------------------------------------------------

    const pixels = (value) => parseFloat(value) || 0;

    // The room the screen's frame may take: the window less the page's padding and, on a
    // window large enough, the header above and the controls below; on a short landscape
    // phone all of the window's height and its width less the column beside it; on a compact
    // window the whole window, the rest of the page above and below it.
    function room() {
        const style = getComputedStyle(body);
        const padding = pixels(style.paddingTop);
        const rowGap = pixels(style.rowGap);
        // The body's width is the window's without its scroll bar or the room kept for one.
        const width = body.getBoundingClientRect().width - 2 * pixels(style.paddingLeft);
        const height = document.documentElement.clientHeight - 2 * padding;
        if (body.classList.contains('side')) {
            return { width: width - pixels(style.columnGap) - sideColumnWidth(), height };
        }
        if (body.classList.contains('compact')) return { width, height };
        const above = host.getBoundingClientRect().top + window.scrollY - padding;
        return { width, height: height - above - rowGap - controls.offsetHeight };
    }

    // The column beside the screen is as wide as the widest of its controls and the longest
    // word of the title, so that no word of it breaks; the explanation below scrolls.
    function sideColumnWidth() {
        const widths = [controls, header.querySelector('h1')].map((element) => {
            const probe = element.cloneNode(true);
            probe.style.cssText = 'position:absolute;visibility:hidden;width:min-content;max-width:none';
            body.appendChild(probe);
            const width = probe.getBoundingClientRect().width;
            probe.remove();
            return width;
        });
        return Math.max(pixels(getComputedStyle(controls).minWidth), ...widths);
    }

    // The frame around the screen: its border and padding.
    function frame() {
        const style = getComputedStyle(host);
        const side = (a, b) => pixels(style[`border${a}Width`]) + pixels(style[`border${b}Width`]) +
            pixels(style[`padding${a}`]) + pixels(style[`padding${b}`]);
        return { width: side('Left', 'Right'), height: side('Top', 'Bottom') };
    }

    function screenSize() {
        const box = screenElement.getBoundingClientRect();
        return { width: box.width, height: box.height };
    }

    function screenFits(space, border) {
        const screen = screenSize();
        return screen.width + border.width <= space.width && screen.height + border.height <= space.height;
    }

    function setFontSize(size) {
        const bounded = Math.max(smallestFontSize, Math.min(largestFontSize, size));
        if (bounded !== terminal.options.fontSize) terminal.options.fontSize = bounded;
    }

    // The largest font, in quarter pixels, at which the whole screen fits the room: scaled
    // from the size it takes at the current font, then stepped while a cell's rounding to
    // the display's pixels leaves it too large, or room for a step more.
    const fontStep = 0.25;

    function fittedFontSize(space) {
        const border = frame();
        for (let pass = 0; pass < 2; ++pass) {
            const screen = screenSize();
            if (screen.width === 0 || screen.height === 0) return terminal.options.fontSize;
            const scale = Math.min((space.width - border.width) / screen.width,
                (space.height - border.height) / screen.height);
            setFontSize(Math.floor(terminal.options.fontSize * scale / fontStep) * fontStep);
        }
        while (!screenFits(space, border) && terminal.options.fontSize > smallestFontSize) {
            setFontSize(terminal.options.fontSize - fontStep);
        }
        for (let step = 0; step < 8 && terminal.options.fontSize < largestFontSize; ++step) {
            const fitting = terminal.options.fontSize;
            setFontSize(fitting + fontStep);
            if (screenFits(space, border)) continue;
            setFontSize(fitting);
            break;
        }
        return terminal.options.fontSize;
    }

    // A phone's keyboard opening takes the lower part of the window: the screen keeps its
    // font and its layout (a portrait window so shortened is not a phone turned), and the part
    // around the cursor stays in view above the keyboard.
    let resting = null;

    // The window with its scroll bars, which come and go with the page's height.
    function windowSize() {
        return { width: window.innerWidth, height: window.innerHeight };
    }

    function keyboardOpen() {
        const now = windowSize();
        return resting !== null && coarseQuery.matches && document.activeElement === textField &&
            now.width === resting.window.width && now.height < resting.window.height * 0.8;
    }

    // Legible: 10 px of the page on a phone or a tablet, held at a reading distance; on a
    // desktop's display, 10 of its pixels (a window zoomed to 400 % shows the whole screen at
    // more than twice that).
    function legible() {
        return coarseQuery.matches ? legibleFontSize : legibleFontSize / window.devicePixelRatio;
    }

    // Zooming in makes the window smaller in the page's pixels and each of them larger on the
    // display, the window the same size there. Shared with the header and the controls, whose
    // text grows with the zoom, the screen would shrink on the display: zoomed in, it is at
    // least as large there as before, and takes the window's whole room as on a compact
    // window, the rest of the page above and below it.
    function displaySize() {
        const scale = window.devicePixelRatio;
        const { width, height } = windowSize();
        return { scale, width: width * scale, height: height * scale };
    }

    // The last few windows not zoomed in, by their size on the display: a browser may change
    // the window's size and its pixels' one after the other, so that a zoom passes through a
    // window of a size of its own.
    const unzoomedWindows = [];

    function zoomedFrom() {
        const now = displaySize();
        const near = (a, b) => Math.abs(a - b) <= 2 * now.scale;
        return unzoomedWindows.find((before) => now.scale > before.scale + 0.01 &&
            near(now.width, before.width) && near(now.height, before.height)) ?? null;
    }

    function keepUnzoomed(fontSize) {
        const now = displaySize();
        const same = unzoomedWindows.findIndex((before) => before.width === now.width && before.height === now.height);
        if (same >= 0) unzoomedWindows.splice(same, 1);
        unzoomedWindows.unshift({ ...now, fontSize: fontSize * now.scale });
        unzoomedWindows.length = Math.min(unzoomedWindows.length, 8);
    }

    function layOut(zoomed) {
        body.classList.toggle('side', sideQuery.matches);
        const compact = compactQuery.matches || zoomed;
        // The explanation folds away on a compact window and opens on a large one, as the
        // window first is and whenever it crosses between the two.
        if (compact !== body.classList.contains('compact')) explanation.open = !compact;
        body.classList.toggle('compact', compact);
        // The page scrolls there, by a swipe, the wheel or the keys, without a scroll bar,
        // whose coming and going would change the room, the font, and the page's height again.
        document.documentElement.style.scrollbarWidth = compact ? 'none' : '';
    }

    function fitWindow() {
        const keyboard = keyboardOpen();
        const unzoomed = keyboard ? null : zoomedFrom();
        const zoomed = unzoomed !== null;
        if (!keyboard) layOut(zoomed);
        const space = room();
        host.style.maxWidth = `${space.width}px`;
        host.style.maxHeight = `${space.height}px`;
        if (keyboard) {
            setFontSize(resting.fontSize);
        } else {
            const fitted = fittedFontSize(space);
            let size = Math.max(legible(), fitted);
            if (zoomed) size = Math.max(size, Math.ceil(unzoomed.fontSize / window.devicePixelRatio / fontStep) * fontStep);
            setFontSize(size);
            resting = { window: windowSize(), fontSize: terminal.options.fontSize };
            if (!zoomed) keepUnzoomed(terminal.options.fontSize);
            turnHint.hidden = !(portraitQuery.matches && fitted < legible());
        }
        // A new fit leaves the window where the reader scrolled it (to the explanation just
        // opened, say), but for a keyboard that has come up over the cursor.
        followCursor(true, keyboard);
    }

    // Fitted again whenever the window or what shares it with the screen changes size: the
    // explanation opened, the status line shown, the page's layout settled after the load.
    let fitPending = false;

    function fitSoon() {
        if (fitPending) return;
        fitPending = true;
        requestAnimationFrame(() => {
            fitPending = false;
            fitWindow();
        });
    }

    window.addEventListener('resize', fitSoon);
    window.visualViewport?.addEventListener('resize', () => followCursor(true));
    new ResizeObserver(fitSoon).observe(header);
    new ResizeObserver(fitSoon).observe(controls);
    layOut(false);

    // ---- The part of the screen in view ----------------------------------------------

    // Where the whole screen is not in view (a portrait phone, a zoomed window, an open
    // keyboard), the cells around the cursor are: a few columns before it and more after, for
    // what is typed, and the rows next to it; in the screen's own scrolling and in the window.
    // Only a cursor that moved, or a new fit, scrolls; a swipe is left where it took the screen.
    // (The window follows the cursor when it moves, and when a phone's keyboard comes up.)
    const around = { before: 4, after: 16, rows: 2 };
    let followed = '';

    function scrollToShow(start, end, offset, size) {
        if (start < offset) return start;
        if (end > offset + size) return Math.min(start, end - size);
        return offset;
    }

    function followCursor(refitted = false, inWindow = true) {
        const buffer = terminal.buffer.active;
        const at = `${buffer.cursorX},${buffer.cursorY}`;
        if (at === followed && !refitted) return;
        followed = at;
        const screen = screenSize();
        const cell = { width: screen.width / columns, height: screen.height / rows };
        const left = Math.max(0, buffer.cursorX - around.before) * cell.width;
        const right = Math.min(columns, buffer.cursorX + around.after) * cell.width;
        const top = Math.max(0, buffer.cursorY - around.rows) * cell.height;
        const bottom = Math.min(rows, buffer.cursorY + 1 + around.rows) * cell.height;
        const border = frame();
        const width = host.clientWidth - border.width;
        // The line from its start, the prompt with it, where it fits.
        host.scrollLeft = right <= width ? 0 : scrollToShow(left, right, host.scrollLeft, width);
        host.scrollTop = scrollToShow(top, bottom, host.scrollTop, host.clientHeight - border.height);
        // The same rows in the window, or in the part of it a phone's keyboard leaves.
        if (!inWindow) return;
        const box = screenElement.getBoundingClientRect();
        const view = window.visualViewport ?? { offsetTop: 0, height: window.innerHeight };
        // A pixel more each way, for the rounding of a scrolled position.
        const rowTop = box.top + top - 1;
        const rowBottom = box.top + bottom + 1;
        const shown = scrollToShow(rowTop, rowBottom, view.offsetTop, view.height);
        if (shown !== view.offsetTop) window.scrollBy(0, shown - view.offsetTop);
    }

    // ---- The cursor's blink ----------------------------------------------------------

    // On while the program runs and the reader has not asked for less motion; each write
    // and key shows the cursor at once and starts the half second again.
    let blinkTimer = null;
    let blinking = false;

    function showCursor() {
        host.classList.remove('cursor-off');
        if (blinkTimer !== null) clearInterval(blinkTimer);
        blinkTimer = null;
        if (blinking) {
            blinkTimer = setInterval(() => host.classList.toggle('cursor-off'), blinkMs);
        }
    }

    function setBlinking(wanted) {
        blinking = wanted && !motionQuery.matches;
        showCursor();
    }

    motionQuery.addEventListener('change', () => setBlinking(!ended()));
    terminal.onWriteParsed(() => {
        if (blinking) showCursor();
    });

    // ---- What screen readers read ----------------------------------------------------

    // The widget's rows are hidden from screen readers; the same text stands in rows of its
    // own, in the terminal's region, but for the figure, which is described once in words:
    // the figure is the cells in its colour (light blue, the widget's bright blue) and all
    // they enclose, its labels too.
    const figureColour = 12;
    const textRows = [];
    for (let row = 0; row < rows; ++row) {
        textRows.push(screenText.appendChild(document.createElement('div')));
    }

    function figureBox() {
        const buffer = terminal.buffer.active;
        const cell = buffer.getNullCell();
        let box = null;
        for (let row = 0; row < rows; ++row) {
            const line = buffer.getLine(buffer.viewportY + row);
            for (let column = 0; column < columns; ++column) {
                line.getCell(column, cell);
                if (!cell.isFgPalette() || cell.getFgColor() !== figureColour || cell.getChars().trim() === '') continue;
                box ??= { left: column, right: column, top: row, bottom: row };
                box.left = Math.min(box.left, column);
                box.right = Math.max(box.right, column);
                box.bottom = row;
            }
        }
        return box;
    }

    // The rows' text, the figure's cells blanked.
    function screenRows() {
        const buffer = terminal.buffer.active;
        const box = figureBox();
        const texts = [];
        for (let row = 0; row < rows; ++row) {
            let text = buffer.getLine(buffer.viewportY + row).translateToString(false);
            if (box !== null && row >= box.top && row <= box.bottom) {
                text = text.slice(0, box.left) + ' '.repeat(box.right + 1 - box.left) + text.slice(box.right + 1);
            }
            texts.push(text.trimEnd());
        }
        return { texts, figureTop: box?.top ?? null };
    }

    function mirrorScreen() {
        const { texts: shown, figureTop } = screenRows();
        textRows.forEach((element, row) => {
            if (element.textContent !== shown[row]) element.textContent = shown[row];
        });
        figureWords.hidden = figureTop === null;
        if (figureTop !== null && figureWords.nextSibling !== textRows[figureTop]) {
            screenText.insertBefore(figureWords, textRows[figureTop]);
        }
    }

    // What is said at once, in the polite region: what a prompt brings when the program waits
    // for a line (the rows that changed since the last time, the figure in words), and what
    // was typed, when Enter ends it. Runs of dashes underline and are not read.
    function announce(text) {
        announcer.textContent = text;
    }

    const spoken = (text) => text.replace(/-{3,}/g, ' ').replace(/\s+/g, ' ').trim();
    let heard = { texts: [], figureTop: null };
    let prompt = null;

    function announceNews() {
        const now = screenRows();
        const news = [];
        now.texts.forEach((text, row) => {
            if (row === now.figureTop && heard.figureTop === null) news.push(words.figure);
            if (text !== heard.texts[row] && spoken(text) !== '') news.push(spoken(text));
        });
        heard = now;
        const buffer = terminal.buffer.active;
        prompt = { row: buffer.cursorY, column: buffer.cursorX };
        if (news.length > 0) announce(news.join(' '));
    }

    function hearEcho() {
        heard = screenRows();
    }

    function announceTyped() {
        const buffer = terminal.buffer.active;
        if (prompt === null || buffer.cursorY !== prompt.row) return;
        const line = buffer.getLine(buffer.viewportY + prompt.row).translateToString(false);
        const typed = line.slice(prompt.column, buffer.cursorX).trim();
        if (typed !== '') announce(say('typed', { typed }));
    }

    // ---- The beep --------------------------------------------------------------------

    let audio = null;

    // A tenth of a second of the PC speaker's square wave. The audio context is made on
    // the first beep only, which always follows a key press, so the browser lets it play.
    function beep() {
        try {
            if (audio === null) audio = new AudioContext();
            if (audio.state === 'suspended') audio.resume();
            const tone = audio.createOscillator();
            const volume = audio.createGain();
            tone.type = 'square';
            tone.frequency.value = 800;
            volume.gain.value = 0.05;
            tone.connect(volume).connect(audio.destination);
            tone.start();
            tone.stop(audio.currentTime + 0.1);
        } catch (error) {
            // A page without sound stays silent.
        }
    }

    terminal.onBell(beep);

    // ---- One run of the program ------------------------------------------------------

    // The run in progress or the last one: its times on the page's clock, what it wrote to
    // standard output, and its exit status once it has ended.
    let run = null;

    function notify(name) {
        window.dispatchEvent(new CustomEvent(name));
    }

    // The widget takes what is written in its own time; the page is told once it shows it.
    function show(bytes) {
        terminal.write(bytes, () => {
            mirrorScreen();
            followCursor();
            notify('outflow-output');
        });
    }

    // Typed bytes wait here until the program takes them; Ctrl-C never does, it is the
    // break key. The program's start watches it before createOutflow returns (its
    // WebAssembly is compiled at once, and main runs to its first pause), so no press
    // comes before the watch. When the program waits for a key with none typed, and the
    // last keys it took (if any) ended a line, it is at a prompt.
    function makeKeyboard() {
        const keyboard = {
            typed: [],
            wake: null,
            onBreak: null,
            lineEnded: true,
        };
        const encoder = new TextEncoder();
        keyboard.watchBreak = (onBreak) => {
            keyboard.onBreak = onBreak;
        };
        keyboard.type = (data) => {
            const pieces = data.split(breakKey);
            pieces.forEach((piece, index) => {
                if (index > 0 && keyboard.onBreak !== null) keyboard.onBreak();
                for (const byte of encoder.encode(piece)) keyboard.typed.push(byte);
            });
            if (keyboard.wake !== null) keyboard.wake();
        };
        keyboard.take = (capacity, timeoutMs) =>
            new Promise((resolve) => {
                let timer = null;
                const give = () => {
                    if (timer !== null) clearTimeout(timer);
                    keyboard.wake = null;
                    const taken = keyboard.typed.splice(0, capacity);
                    if (taken.length > 0) keyboard.lineEnded = taken.includes(13);
                    // The line as its keys were echoed, once the widget shows them all.
                    if (taken.includes(13)) terminal.write('', announceTyped);
                    resolve(Uint8Array.from(taken));
                };
                if (keyboard.typed.length > 0) {
                    give();
                    return;
                }
                // Once the widget shows all that was written before the wait: what a line's
                // keys changed is their echo, heard as it was typed.
                if (timeoutMs < 0) {
                    terminal.write('', keyboard.lineEnded ? announceNews : hearEcho);
                    keyboard.lineEnded = false;
                }
                keyboard.wake = give;
                if (timeoutMs >= 0) timer = setTimeout(give, timeoutMs);
            });
        return keyboard;
    }

    // The end in the status line, a live region of its own that says it once: the status,
    // the report as the program wrote it (in English), and what a run-time error means.
    function endMessage(current) {
        const report = (current.standardOutput + current.standardError).trim();
        const status = say('ended', { status: current.exitStatus });
        const parts = [document.createTextNode(report === '' ? `${status}.` : `${status}: `)];
        if (report !== '') {
            const english = document.createElement('span');
            english.lang = 'en';
            english.textContent = report;
            parts.push(english);
        }
        const meaning = words[`error${current.exitStatus}`];
        if (report !== '' && meaning !== undefined) parts.push(document.createTextNode(` ${meaning}`));
        return parts;
    }

    function showEnd(parts) {
        statusText.replaceChildren();
        statusLine.hidden = false;
        setBlinking(false);
        // Filled once shown, so that the region announces it.
        requestAnimationFrame(() => {
            statusText.replaceChildren(...parts);
            notify('outflow-exit');
        });
    }

    function finish(current, status) {
        current.exitStatus = status;
        current.endedAt = performance.now();
        // After the widget has shown everything the program wrote.
        terminal.write('', () => {
            statusLine.dataset.exitStatus = String(status);
            showEnd(endMessage(current));
        });
    }

    function fail(current, what) {
        current.failed = String(what);
        showEnd([document.createTextNode(say('failed', { what: current.failed }))]);
    }

    // Each run is a new instance of the program, with its memory as at a process's start.
    function start() {
        terminal.reset();
        statusLine.hidden = true;
        delete statusLine.dataset.exitStatus;
        statusText.replaceChildren();
        heard = { texts: [], figureTop: null };
        prompt = null;
        announce('');
        const keyboard = makeKeyboard();
        const decoder = new TextDecoder();
        const errorDecoder = new TextDecoder();
        const current = {
            keyboard: keyboard,
            startedAt: performance.now(),
            mainStartedAt: null,
            endedAt: null,
            exitStatus: null,
            failed: null,
            standardOutput: '',
            standardError: '',
        };
        run = current;
        createOutflow({
            arguments: programArguments,
            page: {
                writeTerminal: show,
                writeStandardOutput: (bytes) => {
                    current.standardOutput += decoder.decode(bytes, { stream: true });
                    show(bytes);
                },
                writeStandardError: (bytes) => {
                    current.standardError += errorDecoder.decode(bytes, { stream: true });
                    show(bytes);
                },
                takeTyped: keyboard.take,
                discardTyped: () => {
                    keyboard.typed.length = 0;
                },
                watchBreakKey: keyboard.watchBreak,
            },
            onRuntimeInitialized: () => {
                current.mainStartedAt = performance.now();
            },
            onExit: (status) => finish(current, status),
            onAbort: (what) => fail(current, what),
        });
        setBlinking(true);
        terminal.focus();
    }

    function ended() {
        return run !== null && (run.exitStatus !== null || run.failed !== null);
    }

    function startAgain() {
        if (ended()) start();
    }

    // ---- Keys ------------------------------------------------------------------------

    // A phone's keyboard may end a line with a line feed (committed as text, or the widget's
    // reading of an input event) where a keyboard's Enter sends a carriage return. A line
    // feed typed as Ctrl+J stays what it is.
    let ctrlKeyDown = false;
    host.addEventListener('keydown', (event) => {
        ctrlKeyDown = event.ctrlKey;
    }, true);
    host.addEventListener('keyup', () => {
        ctrlKeyDown = false;
    }, true);

    function fromTyping(data) {
        return ctrlKeyDown ? data : data.replace(/\r?\n/g, enter);
    }

    // While the program runs, every key is its; after its end, Enter starts it again.
    terminal.onData((data) => {
        if (!ended()) {
            if (blinking) showCursor();
            run.keyboard.type(fromTyping(data));
        } else if (data === enter) {
            startAgain();
        }
    });

    // ---- A phone's keyboard ----------------------------------------------------------

    // A phone's keyboard changes the widget's text field instead of pressing keys: a key
    // event 229 comes first, and the text in the same task or a later one, as a commit, a
    // composition that grows and is replaced, an autocorrection that replaces a word, a line
    // break or a deletion. The page takes every such change itself, as the edit it is (the
    // field's text before it against after it: Backspaces for what went, then what came), and
    // empties the field after each one but inside a composition, so that the field never
    // grows. The widget's own reading of them, which takes only some, is kept out; keys with
    // a code of their own stay the widget's.
    const lineBreaks = ['insertLineBreak', 'insertParagraph'];
    let fieldText = '';
    let composing = false;

    function emptyField() {
        textField.value = '';
        fieldText = '';
    }

    function edit(before, after) {
        const old = [...before];
        const now = [...after];
        let same = 0;
        while (same < old.length && same < now.length && old[same] === now[same]) ++same;
        return pageKeys.backspace.repeat(old.length - same) + now.slice(same).join('');
    }

    function takeEdit(inputType, data = null) {
        let typed = edit(fieldText, textField.value);
        // A deletion in an empty field still means a Backspace; text that left the field as
        // it was (a field that takes no more) is the event's own.
        if (typed === '' && inputType.startsWith('delete')) typed = pageKeys.backspace;
        if (typed === '' && inputType === 'insertText' && !composing && data) typed = data;
        fieldText = textField.value;
        if (!composing) emptyField();
        if (typed !== '') terminal.input(typed, true);
    }

    const keptFromWidget = (event) => event.stopImmediatePropagation();

    // A key the widget has typed itself from its keydown or keypress may still put its text
    // in the field, as Firefox does for a letter read from keypress: the field is emptied, and
    // the text not typed a second time. Between a key's press and its release.
    let inKeyEvent = false;
    let widgetTyped = false;
    const phoneKey = (event) => event.keyCode === 229 || event.isComposing;
    for (const type of ['keydown', 'keypress']) {
        host.addEventListener(type, (event) => {
            inKeyEvent = !phoneKey(event);
        }, true);
        host.addEventListener(type, () => {
            inKeyEvent = false;
        });
    }
    host.addEventListener('keydown', () => {
        widgetTyped = false;
    }, true);
    host.addEventListener('keyup', () => {
        widgetTyped = false;
    });
    terminal.onData(() => {
        if (inKeyEvent) widgetTyped = true;
    });

    host.addEventListener('keydown', (event) => {
        if (phoneKey(event)) keptFromWidget(event);
    }, true);
    host.addEventListener('compositionstart', (event) => {
        keptFromWidget(event);
        composing = true;
    }, true);
    host.addEventListener('compositionupdate', keptFromWidget, true);
    host.addEventListener('compositionend', (event) => {
        keptFromWidget(event);
        composing = false;
        takeEdit('insertCompositionText');
    }, true);
    // A line break that can be cancelled never reaches the field; nor does a deletion that
    // has nothing there to delete.
    host.addEventListener('beforeinput', (event) => {
        if (!event.cancelable || composing) return;
        const lineBreak = lineBreaks.includes(event.inputType);
        if (!lineBreak && !(event.inputType.startsWith('delete') && textField.value === '')) return;
        event.preventDefault();
        keptFromWidget(event);
        emptyField();
        terminal.input(lineBreak ? enter : pageKeys.backspace, true);
    }, true);
    host.addEventListener('input', (event) => {
        keptFromWidget(event);
        if (widgetTyped && !composing) {
            widgetTyped = false;
            emptyField();
            return;
        }
        takeEdit(event.inputType, event.data);
    }, true);

    // A tap on the screen brings up a phone's keyboard.
    host.addEventListener('click', () => terminal.focus());

    // The keys on the page type through the widget, as its own keys do, and leave the focus
    // (and a phone's keyboard) where it was.
    for (const button of document.querySelectorAll('#keys button')) {
        button.addEventListener('pointerdown', (event) => event.preventDefault());
        button.addEventListener('click', () => terminal.input(pageKeys[button.dataset.key], true));
    }

    // Tab and Shift+Tab leave the screen for the page's other controls; the program takes
    // no Tab anyway.
    terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');

    restartButton.addEventListener('click', startAgain);

    // Enter anywhere on the page once the program has ended; the widget, the buttons, the
    // links and the explanation's summary handle their own.
    document.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || !ended()) return;
        if (host.contains(event.target) || event.target instanceof HTMLButtonElement) return;
        if (event.target === summary || event.target instanceof HTMLAnchorElement) return;
        event.preventDefault();
        startAgain();
    });

    // For the page's own tests and anyone curious: the widget, the run and the language.
    window.outflowPage = {
        terminal: terminal,
        language: language,
        programArguments: programArguments,
        get run() {
            return run;
        },
        get blinking() {
            return blinkTimer !== null;
        },
        stopBlinking: () => setBlinking(false),
    };

    fitWindow();
    start();
})();
