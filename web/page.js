// The page around the program: the terminal widget it draws on, the keys it is typed (from a
// keyboard, a phone's keyboard or the keys on the page), the break key, the beep, the screen's
// text for screen readers, the status line after its end, and starting it again. The program
// itself (createOutflow, from the WebAssembly build) reaches the page only through the
// object handed to it as Module.page.
'use strict';

(() => {
    const columns = 80;
    const rows = 25;
    const breakKey = '\x03';
    const enter = '\r';
    // What the widget sends for each key on the page, as it does for the keyboard's own.
    const pageKeys = { enter: enter, backspace: '\x7f', escape: '\x1b', break: breakKey };

    // The PC's sixteen text colours, in the widget's order: its colour numbers count red
    // first, the PC's blue first, so light blue is the widget's bright blue and brown its
    // yellow.
    const pcColours = {
        background: '#000000',
        foreground: '#aaaaaa',
        cursor: '#aaaaaa',
        cursorAccent: '#000000',
        selectionBackground: '#5555ff80',
        black: '#000000',
        red: '#aa0000',
        green: '#00aa00',
        yellow: '#aa5500',
        blue: '#0000aa',
        magenta: '#aa00aa',
        cyan: '#00aaaa',
        white: '#aaaaaa',
        brightBlack: '#555555',
        brightRed: '#ff5555',
        brightGreen: '#55ff55',
        brightYellow: '#ffff55',
        brightBlue: '#5555ff',
        brightMagenta: '#ff55ff',
        brightCyan: '#55ffff',
        brightWhite: '#ffffff',
    };
    // For a reader who asks for more contrast: every colour at least 5:1 on black (the PC's
    // red is 2.7:1, its light blue 4.1:1), each still told apart from its bright twin.
    const brightColours = {
        ...pcColours,
        red: '#ff4040',
        yellow: '#c87800',
        blue: '#7070ff',
        magenta: '#e040e0',
        brightBlack: '#8a8a8a',
        brightBlue: '#8c8cff',
    };

    // The size the widget starts at, before it is fitted to the window; below `legible` a
    // portrait phone is asked to turn.
    const startingFontSize = 16;
    const smallestFontSize = 3;
    const largestFontSize = 48;
    const legibleFontSize = 10;
    const blinkMs = 500;

    const motionQuery = window.matchMedia('(prefers-reduced-motion: reduce)');
    const contrastQuery = window.matchMedia('(prefers-contrast: more)');
    const smallQuery = window.matchMedia('(max-width: 699px), (max-height: 539px)');
    const sideQuery = window.matchMedia('(orientation: landscape) and (max-height: 539px)');
    const portraitQuery = window.matchMedia('(orientation: portrait)');

    const body = document.body;
    const header = document.querySelector('header');
    const title = header.querySelector('h1');
    const explanation = document.getElementById('explanation');
    const summary = explanation.querySelector('summary');
    const host = document.getElementById('terminal');
    const screenText = document.getElementById('screen-text');
    const controls = document.getElementById('controls');
    const turnHint = document.getElementById('turn-hint');
    const statusLine = document.getElementById('status');
    const statusText = document.getElementById('status-text');
    const restartButton = document.getElementById('restart');
    const announcer = document.getElementById('announcer');

    // The widget's own words, read out by screen readers.
    Terminal.strings.promptLabel = 'Klávesnica programu';
    Terminal.strings.tooMuchOutput = 'Príliš veľa textu naraz; riadky obrazovky si prečítajte sami';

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

    contrastQuery.addEventListener('change', () => {
        terminal.options.theme = colours();
    });

    // ---- Fitting the window ----------------------------------------------------------

    // The page's own height above the screen. On a small window the explanation is folded
    // and opening it scrolls the page instead of shrinking the screen.
    function roomAbove() {
        const shown = smallQuery.matches ? [title, summary] : [header];
        return Math.max(...shown.map((element) => element.getBoundingClientRect().bottom)) + window.scrollY;
    }

    // The room the screen's frame may take: the window less the page's padding, the
    // explanation above and the controls below, or on a short landscape window all of the
    // window's height and its width less the narrowest column beside it.
    function room() {
        const style = getComputedStyle(body);
        const padding = parseFloat(style.paddingLeft);
        const rowGap = parseFloat(style.rowGap) || 0;
        const width = document.documentElement.clientWidth - 2 * padding;
        const height = document.documentElement.clientHeight - 2 * padding;
        if (sideQuery.matches) {
            const beside = parseFloat(getComputedStyle(controls).minWidth);
            return { width: width - (parseFloat(style.columnGap) || 0) - beside, height };
        }
        const above = roomAbove() - padding + rowGap;
        return { width, height: height - above - rowGap - controls.offsetHeight };
    }

    function screenFits(space) {
        return host.offsetWidth <= space.width && host.offsetHeight <= space.height;
    }

    function setFontSize(size) {
        const bounded = Math.max(smallestFontSize, Math.min(largestFontSize, size));
        if (bounded !== terminal.options.fontSize) terminal.options.fontSize = bounded;
    }

    // The largest font, in quarter pixels, at which the whole screen fits the room: scaled
    // from the size it takes at the current font, then stepped while a cell's rounding to
    // the display's pixels leaves it too large, or room for a step more.
    const fontStep = 0.25;

    function fitWindow() {
        const space = room();
        for (let pass = 0; pass < 2; ++pass) {
            const screen = host.querySelector('.xterm-screen').getBoundingClientRect();
            if (screen.width === 0 || screen.height === 0) return;
            const frameWidth = host.offsetWidth - screen.width;
            const frameHeight = host.offsetHeight - screen.height;
            const scale = Math.min((space.width - frameWidth) / screen.width,
                (space.height - frameHeight) / screen.height);
            setFontSize(Math.floor(terminal.options.fontSize * scale / fontStep) * fontStep);
        }
        while (!screenFits(space) && terminal.options.fontSize > smallestFontSize) {
            setFontSize(terminal.options.fontSize - fontStep);
        }
        for (let step = 0; step < 8 && terminal.options.fontSize < largestFontSize; ++step) {
            const fitting = terminal.options.fontSize;
            setFontSize(fitting + fontStep);
            if (screenFits(space)) continue;
            setFontSize(fitting);
            break;
        }
        turnHint.hidden = !(portraitQuery.matches && terminal.options.fontSize < legibleFontSize);
    }

    // The explanation folds away on a small window and opens on a large one, as the window
    // first is and whenever it crosses between the two.
    function foldExplanation() {
        explanation.open = !smallQuery.matches;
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

    smallQuery.addEventListener('change', () => {
        foldExplanation();
        fitSoon();
    });
    window.addEventListener('resize', fitSoon);
    new ResizeObserver(fitSoon).observe(header);
    new ResizeObserver(fitSoon).observe(controls);
    foldExplanation();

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
    // own, in the terminal's region, and the lines worth hearing at once go to the polite
    // announcer: the velocity when it is shown, and the end.
    const velocityLine = /Rýchlosť kvapaliny V=\s*-?[\d.]+ m\/s/;
    const textRows = [];
    for (let row = 0; row < rows; ++row) {
        textRows.push(screenText.appendChild(document.createElement('div')));
    }
    let velocityAnnounced = false;

    function rowText(row) {
        const buffer = terminal.buffer.active;
        return buffer.getLine(buffer.viewportY + row).translateToString(true);
    }

    function announce(text) {
        announcer.textContent = text;
    }

    function mirrorScreen() {
        let velocity = null;
        textRows.forEach((element, row) => {
            const text = rowText(row);
            if (element.textContent !== text) element.textContent = text;
            const found = velocityLine.exec(text);
            if (found !== null) velocity = found[0];
        });
        if (velocity !== null && !velocityAnnounced) announce(velocity);
        velocityAnnounced = velocity !== null;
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
            notify('outflow-output');
        });
    }

    // Typed bytes wait here until the program takes them; Ctrl-C never does, it is the
    // break key. The program's start watches it before createOutflow returns (its
    // WebAssembly is compiled at once, and main runs to its first pause), so no press
    // comes before the watch.
    function makeKeyboard() {
        const keyboard = {
            typed: [],
            wake: null,
            onBreak: null,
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
                    resolve(Uint8Array.from(keyboard.typed.splice(0, capacity)));
                };
                if (keyboard.typed.length > 0) {
                    give();
                    return;
                }
                keyboard.wake = give;
                if (timeoutMs >= 0) timer = setTimeout(give, timeoutMs);
            });
        return keyboard;
    }

    function statusMessage(current) {
        const report = (current.standardOutput + current.standardError).trim();
        const status = `Program skončil s návratovým kódom ${current.exitStatus}`;
        return report === '' ? `${status}.` : `${status}: ${report}`;
    }

    function showEnd(message) {
        statusText.textContent = message;
        statusLine.hidden = false;
        setBlinking(false);
        announce(message);
    }

    function finish(current, status) {
        current.exitStatus = status;
        current.endedAt = performance.now();
        // After the widget has shown everything the program wrote.
        terminal.write('', () => {
            statusLine.dataset.exitStatus = String(status);
            showEnd(statusMessage(current));
            notify('outflow-exit');
        });
    }

    function fail(current, what) {
        current.failed = String(what);
        showEnd(`Program zlyhal: ${current.failed}`);
        notify('outflow-exit');
    }

    // Each run is a new instance of the program, with its memory as at a process's start.
    function start() {
        terminal.reset();
        statusLine.hidden = true;
        delete statusLine.dataset.exitStatus;
        velocityAnnounced = false;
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

    // A phone keyboard's Enter and Backspace can come as input events without a key; the
    // widget reads only typed text from them. A cancelable event is taken before it changes
    // the widget's text field, so the widget never sees it a second time; one that cannot
    // be cancelled is taken when it has happened.
    const inputKeys = {
        insertLineBreak: enter,
        insertParagraph: enter,
        deleteContentBackward: pageKeys.backspace,
    };

    function takeInputKey(event) {
        const key = inputKeys[event.inputType];
        if (key === undefined) return;
        if (event.type === 'beforeinput' && !event.cancelable) return;
        event.preventDefault();
        event.stopImmediatePropagation();
        textField.value = '';
        terminal.input(key, true);
    }

    host.addEventListener('beforeinput', takeInputKey, true);
    host.addEventListener('input', takeInputKey, true);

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

    // Enter anywhere on the page once the program has ended; the widget and the buttons
    // handle their own.
    document.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || !ended()) return;
        if (host.contains(event.target) || event.target instanceof HTMLButtonElement) return;
        if (event.target === summary) return;
        event.preventDefault();
        startAgain();
    });

    // For the page's own tests and anyone curious: the widget and the run.
    window.outflowPage = {
        terminal: terminal,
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
